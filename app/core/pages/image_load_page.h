#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/picture_source.h"
#include "app/core/base/wizard_context.h"
#include "app/core/helpers/placement_suggestion.h"
#include "app/core/helpers/zoom_placement.h"
#include "app/core/pages/project_opening.h"
#include "app/core/pages/radio_list.h"
#include "app/core/pages/template_catalogue.h"
#include "app/core/pages/template_preview.h"
#include "platform/geometry.h"
#include "platform/image.h"

class AppEnvironment;
class CTemplateMake;
class Dialogs;
class ResourceBitmaps;

/// Where the page's frames lie, in page coordinates. The boxes the pictures
/// are drawn in are these frames inset by 5 left, 15 top, 5 right, 5 bottom.
struct ImageLoadLayout {
  RECT pictureFrame{10, 40, 400, 350};
  RECT previewFrame{10, 385, 430, 655};
  RECT templateListFrame{450, 40, 810, 610};
};

/// The image load page without its widgets: the picture, the template list,
/// the selection frame with drag and zoom, and the preview of the template's
/// controls over the chosen part. Everything it decides goes into the
/// SkinData of the wizard context. The page coordinates; the arithmetic of
/// zoom and placement is ZoomPlacement's, what is offered and loading it
/// TemplateCatalogue's, the file work of reopening a project
/// OpenProjectFile's and the preview's pixels TemplatePreview's.
class ImageLoadPage {
 public:
  /// Frame colours of the four chips.
  static constexpr COLORREF kFrameBlack = 0x000000;
  static constexpr COLORREF kFrameWhite = 0xFFFFFF;
  static constexpr COLORREF kFrameBlue = 0xFF0000;
  static constexpr COLORREF kFrameRed = 0x0000FF;
  static constexpr int kZoomMin = ZoomPlacement::kZoomMin;
  static constexpr int kZoomMax = ZoomPlacement::kZoomMax;
  static constexpr int kZoomNeutral = ZoomPlacement::kZoomNeutral;

  ImageLoadPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs, ResourceBitmaps& bitmaps,
                ImageLoadLayout layout = {});
  ~ImageLoadPage();
  ImageLoadPage(const ImageLoadPage&) = delete;
  ImageLoadPage& operator=(const ImageLoadPage&) = delete;

  /// Clears picture, template, list and preview; resets the placement fields
  /// of SkinData (the skin type and main colour stay).
  void ResetPage();

  /// Load Image in one go: reset, ask for a file, decode it, offer templates.
  /// False when the dialog was cancelled or the picture could not be read.
  bool LoadImage();
  /// The first half of Load Image: reset and ask for a file (the dialog
  /// starts in recentOpenPath, else in the bundled sample folder). Stores
  /// the chosen folder as recentOpenPath. Empty when cancelled.
  std::optional<std::filesystem::path> chooseImage();
  /// The size of the box the picture is fitted into (for PictureSource::open).
  SIZE pictureBoxSize() const;
  /// The second half, once the file was decoded (on any thread): takes the
  /// picture and offers templates, or tells the user why the file could not
  /// be read and leaves the page reset. False in that case.
  bool openDecodedImage(const std::filesystem::path& path, std::shared_ptr<const PictureSource> picture,
                        ImageStatus status);

  /// What reading a project file gave (see OpenProjectFile).
  using ProjectOpening = ::ProjectOpening;

  /// Load Skin in one go: reset, ask for a project file, unpack and read
  /// it, restore the page. False when nothing was loaded.
  bool LoadProject();
  /// The first half of Load Skin: reset and ask for a project file (the
  /// dialog starts in the player's skins folder when there is one).
  std::optional<std::filesystem::path> chooseProject();
  /// The work of Load Skin that touches only files: empties the unpack
  /// folder, unpacks the project into it, reads its document and decodes its
  /// picture. Starts from `current` (the chosen skin type stays unless the
  /// project names one).
  ProjectOpening openProject(const std::filesystem::path& file, const SkinData& current) const;
  /// The second half: shows the message or restores the page from the
  /// project. True when the project was loaded.
  bool finishProject(const ProjectOpening& opening);

  /// A click in the template list was routed: the selection changed.
  void SelectTemplate();
  /// Loads the template of the current selection (from `projectConfig`
  /// when not empty) and rebuilds the preview.
  void LoadTemplate(const std::filesystem::path& projectConfig = {});

  /// Mouse over the page, in page coordinates. Each returns true when the
  /// page must repaint.
  bool mousePress(POINT point);
  bool mouseMove(POINT point);
  bool mouseRelease(POINT point);
  bool dragging() const { return dragging_; }
  /// An arrow key: the frame moves by `delta` page pixels, held inside the
  /// picture as a drag holds it. True when it moved.
  bool nudgeFrame(POINT delta);
  /// + or -: the zoom position `steps` key steps on, within 1..200; returns
  /// the position the slider must show (see zoomTo). Nothing without zoom.
  int zoomByKey(int steps);

  /// Places the skin area's top-left at `start` on the zoomed picture, held
  /// where a drag would hold it (the area stays inside the used picture),
  /// and moves the frame there: a drag given as a point of the picture.
  /// Returns the start point kept.
  POINT placeAt(POINT start);

  /// The zoom slider moved to `position` (1..200). Positions beyond what the
  /// picture allows are held at the largest allowed; returns the position
  /// the slider must show.
  int zoomTo(int position);
  /// The largest zoom position whose used size stays inside the image limits.
  int maxZoomPosition() const;
  /// The used size zoomTo(position) would set, for a position it accepts;
  /// 0 x 0 without a picture. Lets a helper weigh zooms without applying them.
  SIZE usedSizeAt(int position) const {
    return picture_ ? ZoomPlacement::UsedSizeAt(picture_->size(), skinArea(), position) : SIZE{};
  }
  bool zoomEnabled() const { return zoomEnabled_; }
  int zoomPosition() const { return zoomPosition_; }
  /// Whether a drag or a zoom gesture runs: previews are then made from a
  /// reduced copy; when it settles, the exact preview is made again.
  void setGestureActive(bool active) { gesture_ = active; }
  bool gestureActive() const { return gesture_; }

  /// A frame colour chip was clicked.
  void setFrameColour(COLORREF colour) { frameColour_ = colour; }
  COLORREF frameColour() const { return frameColour_; }

  /// Whether a picture or a project is being read on a worker thread: the
  /// wizard's Next waits until it is done. Set by whoever runs the reading;
  /// a reset leaves it as it is.
  void setBusy(bool busy) { busy_ = busy; }
  bool busy() const { return busy_; }

  /// Whether a picture was accepted and templates were offered for it: the
  /// only state from which the skin setting page may build a skin.
  bool listBuilt() const { return listBuilt_; }
  /// The message that explains why Next cannot go on from this page, or
  /// empty when it can (no picture, or one refused as too small).
  std::string nextRefusal() const;

  /// The wizard context the page writes into.
  const WizardContext& context() const { return context_; }

  /// What the widgets draw.
  const RadioListModel& templateList() const { return templateList_; }
  RadioListModel& templateList() { return templateList_; }
  const PictureSource* picture() const { return picture_.get(); }
  std::shared_ptr<const PictureSource> sharedPicture() const { return picture_; }
  const RECT& pictureBox() const { return pictureBox_; }
  const RECT& previewBox() const { return previewBox_; }
  const RECT& pictureRect() const { return pictureRect_; }
  const RECT& selectionFrame() const { return selectionFrame_; }
  /// What the widget draws for the selection frame: never smaller than
  /// kMinDrawnFrameSide on a side (a large photo at a high zoom), inside
  /// the picture rectangle.
  RECT drawnSelectionFrame() const {
    return ZoomPlacement::DrawnFrame(selectionFrame_, pictureRect_, kMinDrawnFrameSide);
  }
  static constexpr int kMinDrawnFrameSide = 6;
  /// The colour of the one-pixel line drawn around the frame's own, so that
  /// the frame shows over any photo: black around a light frame colour,
  /// white around a dark one.
  static COLORREF frameHaloColour(COLORREF frameColour);
  const RECT& previewRect() const { return previewRect_; }
  const ImageLoadLayout& layout() const { return layout_; }
  /// The preview of the template over the chosen part, rebuilt when its
  /// inputs changed; empty before the list is built.
  const CImage& previewImage();
  /// Counts the rebuilds of the preview, so that a drawing of it can be kept
  /// until the preview changes.
  std::uint64_t previewGeneration() const { return preview_.generation(); }
  /// Texts of the picture size and skin size values ("%d × %d").
  std::string pictureSizeText() const;
  std::string skinSizeText() const;
  /// The loaded template; null before one is loaded.
  CTemplateMake* currentTemplate() const { return template_.get(); }

  /// The area of the zoomed picture the skin uses: the skin size for skin
  /// type 0, the whole skin size for type 1.
  SIZE skinArea() const;
  /// The pixels BuildPreviewType0 and 1 make, for a given way of drawing
  /// the picture part (exact or fast); written into `preview`.
  void BuildPreviewType0(CImage& preview, bool fast) const;
  void BuildPreviewType1(CImage& preview, bool fast) const;
  /// What a placement suggestion weighs: the picture, the template's
  /// controls and the current placement, as plain values.
  PlacementScene placementScene() const;

 private:
  void BuildTemplateList();
  void offerLayouts();
  void offerTemplates();
  bool pictureTooSmall() const;
  void placeFrameAtOrigin();
  void placeLargePicture();
  void centrePreviewRect();
  void resetPlacement();
  void frameFromStartPoint();
  POINT clampStart(POINT start) const;
  void anchorHere() { zoom_.anchorAt(data().StartPoint, data().UsedImageSize); }
  // Reopening a project, after its files were read.
  void takeProjectSettings(const ProjectOpening& opening);
  void selectStoredTemplate(const SkinData& stored);
  void restoreStoredZoom(const SkinData& stored);
  /// Where template `number` is loaded from: the reopened project's
  /// document for the project's own template, else the templates folder.
  std::filesystem::path templateSource(int number) const;
  TemplatePreview::Scene previewScene() const;
  SkinData& data() { return context_.skinData; }
  const SkinData& data() const { return context_.skinData; }

  WizardContext& context_;
  const AppEnvironment& environment_;
  Dialogs& dialogs_;
  ResourceBitmaps& bitmaps_;
  ImageLoadLayout layout_;
  TemplateCatalogue catalogue_;

  std::shared_ptr<const PictureSource> picture_;
  std::unique_ptr<CTemplateMake> template_;
  RadioListModel templateList_;
  RECT pictureBox_{};
  RECT previewBox_{};
  RECT pictureRect_{};
  RECT selectionFrame_{};
  RECT previewRect_{};
  COLORREF frameColour_ = kFrameBlack;
  bool dragging_ = false;
  /// Moves the frame's top-left to (left, top), held inside the picture, and
  /// the start point under it.
  void moveFrameTo(std::int32_t left, std::int32_t top);
  POINT grab_{};
  bool listBuilt_ = false;
  // The template a reopened project was made with; 0 when no project is open.
  int projectTemplate_ = 0;
  bool zoomEnabled_ = false;
  int zoomPosition_ = kZoomNeutral;
  bool gesture_ = false;
  bool busy_ = false;
  ZoomPlacement zoom_;
  TemplatePreview preview_;
};

/// The placement suggestion for the page's picture and template.
PlacementSuggestion SuggestPlacement(const ImageLoadPage& page);
/// Moves the page to `suggestion` through its own rules: the zoom slider to
/// the zoom, then the skin area's start point (as a drag would place it).
void ApplySuggestion(ImageLoadPage& page, const PlacementSuggestion& suggestion);

/// The message for a picture that could not be decoded: names the file and
/// the reason.
std::string PictureErrorMessage(const std::filesystem::path& path, ImageStatus status);

/// The text the size fields show: "W × H".
std::string SizeText(std::int32_t width, std::int32_t height);
