#include "app/core/pages/image_load_page.h"

#include <algorithm>
#include <utility>

#include "app/core/base/dialogs.h"
#include "app/core/base/nudge.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/desktop/environment.h"
#include "app/strings/string_table.h"
#include "engine/layout/layout_schema.h"
#include "engine/layout/skinpress.h"
#include "engine/template/template_make.h"
#include "platform/files.h"
#include "platform/int_math.h"
#include "platform/text.h"

namespace {

constexpr int kLayoutPictures[3] = {kBitmapLayout550x500, kBitmapLayout275x500, kBitmapLayout550x300};
constexpr SIZE kAllWindowsSkinSize{275, 100};

RECT insetBox(const RECT& frame) { return RECT{frame.left + 5, frame.top + 15, frame.right - 5, frame.bottom - 5}; }

std::string reasonText(ImageStatus status) {
  switch (status) {
    case ImageStatus::kOk:
      return {};
    case ImageStatus::kCannotOpen:
    case ImageStatus::kCannotWrite:
      return strings::text(strings::kReasonCannotOpen);
    case ImageStatus::kUnknownFormat:
      return strings::text(strings::kReasonUnknownFormat);
    case ImageStatus::kMalformed:
      return strings::text(strings::kReasonDamaged);
    case ImageStatus::kUnsupported:
      return strings::text(strings::kReasonUnsupported);
    case ImageStatus::kTooLarge:
      return strings::text(strings::kReasonTooLarge);
  }
  return {};
}

}  // namespace

std::string PictureErrorMessage(const std::filesystem::path& path, ImageStatus status) {
  return strings::fill(strings::text(strings::kPictureOpenFailed), {}, {path.filename().string()}) + "\r\n" +
         reasonText(status);
}

std::string SizeText(std::int32_t width, std::int32_t height) {
  return std::to_string(width) + " × " + std::to_string(height);
}

PlacementSuggestion SuggestPlacement(const ImageLoadPage& page) { return SuggestPlacement(page.placementScene()); }

void ApplySuggestion(ImageLoadPage& page, const PlacementSuggestion& suggestion) {
  page.zoomTo(suggestion.zoom);
  page.placeAt(suggestion.start);
}

ImageLoadPage::ImageLoadPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs,
                             ResourceBitmaps& bitmaps, ImageLoadLayout layout)
    : context_(context),
      environment_(environment),
      dialogs_(dialogs),
      bitmaps_(bitmaps),
      layout_(layout),
      catalogue_(environment),
      preview_(bitmaps) {
  pictureBox_ = insetBox(layout_.pictureFrame);
  previewBox_ = insetBox(layout_.previewFrame);
}

ImageLoadPage::~ImageLoadPage() {
  if (template_) template_->Finalize();
}

void ImageLoadPage::ResetPage() {
  projectTemplate_ = 0;
  picture_.reset();
  preview_.clear();
  if (template_) template_->Finalize();
  template_.reset();
  templateList_.clear();
  listBuilt_ = false;
  dragging_ = false;
  gesture_ = false;
  pictureBox_ = insetBox(layout_.pictureFrame);
  previewBox_ = insetBox(layout_.previewFrame);
  pictureRect_ = selectionFrame_ = previewRect_ = RECT{};
  zoomPosition_ = kZoomNeutral;
  zoomEnabled_ = false;
  zoom_ = ZoomPlacement{};

  SkinData& d = data();
  d.ImagePath.clear();
  d.OpenedFolder.clear();
  d.Zoomed = 0;
  d.StartPoint = POINT{0, 0};
  d.SkinSize = SIZE{0, 0};
  d.UsedImageSize = SIZE{0, 0};
  d.SkinWholeSize = SIZE{0, 0};
  d.UseEqualizerImage = 0;
  d.DetailSkinType = 0;
  d.IsProject = 0;
  d.Template = 1;
  d.PageMarker = -1;
  d.ZoomPosition = kZoomNeutral;
}

bool ImageLoadPage::LoadImage() {
  const std::optional<std::filesystem::path> path = chooseImage();
  if (!path) return false;
  ImageStatus status = ImageStatus::kOk;
  std::shared_ptr<const PictureSource> picture = PictureSource::open(*path, pictureBoxSize(), status);
  return openDecodedImage(*path, std::move(picture), status);
}

std::optional<std::filesystem::path> ImageLoadPage::chooseImage() {
  std::filesystem::path folder = environment_.readRecentOpenPath().value_or(std::filesystem::path{});
  if (folder.empty()) folder = environment_.GetProgramFolder() / "sample";
  std::optional<std::filesystem::path> chosen = dialogs_.openFile(folder, strings::text(strings::kPictureFileFilter));
  // A cancelled dialog keeps what was loaded: the page is reset only for a
  // file that will replace it.
  if (!chosen || chosen->empty()) return std::nullopt;
  ResetPage();
  environment_.writeRecentOpenPath(chosen->parent_path() / "");
  return chosen;
}

SIZE ImageLoadPage::pictureBoxSize() const { return SIZE{RectWidth(pictureBox_), RectHeight(pictureBox_)}; }

bool ImageLoadPage::openDecodedImage(const std::filesystem::path& path, std::shared_ptr<const PictureSource> picture,
                                     ImageStatus status) {
  if (!picture || status != ImageStatus::kOk) {
    // The page stays reset: no path, so Next asks for a picture again.
    dialogs_.showMessage(PictureErrorMessage(path, status == ImageStatus::kOk ? ImageStatus::kMalformed : status),
                         strings::text(strings::kProgramName));
    return false;
  }
  picture_ = std::move(picture);
  zoomEnabled_ = true;
  data().ImagePath = EnginePath(path);
  if (data().SkinType == ST_USEALLWINDOW) {
    data().SkinSize = kAllWindowsSkinSize;
    data().SkinWholeSize = TemplateCatalogue::WholeSkinSize(data().DetailSkinType);
  }
  BuildTemplateList();
  if (pictureTooSmall()) zoomEnabled_ = false;  // nothing to place, so nothing to zoom
  pictureRect_ = PictureSource::fitIntoBox(picture_->size(), pictureBox_);
  centrePreviewRect();
  placeFrameAtOrigin();
  data().UsedImageSize = picture_->size();
  zoom_.anchorAt(POINT{}, data().UsedImageSize);
  placeLargePicture();
  return true;
}

void ImageLoadPage::placeLargePicture() {
  // On a photo so large that the skin area's frame would be a few pixels
  // wide, zoom 100 at the top-left corner shows nothing the user can judge:
  // zoom out until the frame is seen, with the area in the photo's middle.
  if (!picture_ || !listBuilt_ || !zoomEnabled_) return;
  const int position = ZoomPlacement::VisibleZoomPosition(picture_->size(), skinArea(), pictureRect_);
  if (position >= kZoomNeutral) return;
  zoomTo(position);
  const SIZE used = data().UsedImageSize;
  const SIZE area = skinArea();
  placeAt(POINT{(used.cx - area.cx) / 2, (used.cy - area.cy) / 2});
}

COLORREF ImageLoadPage::frameHaloColour(COLORREF frameColour) {
  // Rec. 601 luma in 0..255000.
  const int luma = 299 * GetRValue(frameColour) + 587 * GetGValue(frameColour) + 114 * GetBValue(frameColour);
  return luma >= 128000 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

bool ImageLoadPage::pictureTooSmall() const {
  return picture_ && !TemplateCatalogue::LargeEnough(picture_->size(), data().SkinType);
}

bool ImageLoadPage::LoadProject() {
  const std::optional<std::filesystem::path> file = chooseProject();
  if (!file) return false;
  return finishProject(openProject(*file, data()));
}

std::optional<std::filesystem::path> ImageLoadPage::chooseProject() {
  const std::u16string root = environment_.ReadPlayerRootDir();
  // Without a player, where the save dialog starts (and so where skins are
  // saved), instead of whatever folder the process was started in.
  const std::filesystem::path folder =
      root.empty() ? environment_.GetSaveInitialFolder() : NativePath(root) / "skins" / "";
  std::optional<std::filesystem::path> chosen = dialogs_.openFile(folder, strings::text(strings::kProjectFileFilter));
  if (!chosen || chosen->empty()) return std::nullopt;  // what was loaded stays
  ResetPage();
  return chosen;
}

ImageLoadPage::ProjectOpening ImageLoadPage::openProject(const std::filesystem::path& file,
                                                         const SkinData& current) const {
  return OpenProjectFile(environment_, file, current, pictureBoxSize());
}

bool ImageLoadPage::finishProject(const ProjectOpening& opening) {
  if (opening.messageId != 0) {
    dialogs_.showMessage(strings::text(opening.messageId), strings::text(strings::kProgramName));
    return false;
  }
  data().OpenedFolder = opening.settings.OpenedFolder;
  data().ImagePath = opening.settings.ImagePath;
  if (!opening.readable) return false;
  if (!opening.picture) {
    dialogs_.showMessage(PictureErrorMessage(NativePath(opening.settings.ImagePath), opening.pictureStatus),
                         strings::text(strings::kProgramName));
    data().ImagePath.clear();
    return false;
  }
  const SkinData& stored = opening.settings;
  takeProjectSettings(opening);
  BuildTemplateList();
  zoomEnabled_ = listBuilt_;
  selectStoredTemplate(stored);
  // A project document without a main window of its own size builds nothing.
  if (listBuilt_ && (skinArea().cx <= 0 || skinArea().cy <= 0)) {
    ResetPage();
    dialogs_.showMessage(strings::text(strings::kNotAProject), strings::text(strings::kProgramName));
    return false;
  }
  centrePreviewRect();
  restoreStoredZoom(stored);
  return listBuilt_;
}

void ImageLoadPage::takeProjectSettings(const ProjectOpening& opening) {
  const SkinData& stored = opening.settings;
  SkinData& d = data();
  d.SkinType = stored.SkinType;
  d.Template = stored.Template;
  d.StartPoint = stored.StartPoint;
  d.SkinSize = stored.SkinSize;
  d.SkinWholeSize = stored.SkinWholeSize;
  d.DetailSkinType = std::clamp(stored.DetailSkinType, 0, 2);
  d.ZoomPosition = stored.ZoomPosition;
  d.IsProject = 1;
  picture_ = opening.picture;
  pictureRect_ = PictureSource::fitIntoBox(picture_->size(), pictureBox_);
  // An all-windows skin is always built from template 1.
  projectTemplate_ = d.SkinType == ST_USEALLWINDOW ? 1 : stored.Template;
}

void ImageLoadPage::selectStoredTemplate(const SkinData& stored) {
  // Building the list selected and loaded its first item; the project names
  // its own. A number the list does not offer (a damaged or hand-made
  // project) keeps the first item: there is no template file to build it from.
  const bool allWindows = data().SkinType == ST_USEALLWINDOW;
  const int wanted = allWindows ? std::clamp(stored.DetailSkinType, 0, 2) : stored.Template;
  if (!templateList_.offers(static_cast<std::uint32_t>(wanted))) return;
  templateList_.SelectByValue(static_cast<std::uint32_t>(wanted));
  if (allWindows) {
    data().DetailSkinType = wanted;
    data().SkinWholeSize = TemplateCatalogue::WholeSkinSize(wanted);
  } else {
    data().Template = wanted;
    // The project's own layout of its template, in place of the list's first.
    if (listBuilt_) LoadTemplate(templateSource(wanted));
  }
}

void ImageLoadPage::restoreStoredZoom(const SkinData& stored) {
  // The zoom as stored, the start point as stored: the used size is made
  // again for the zoom, the start point is not rescaled.
  SkinData& d = data();
  d.UsedImageSize = picture_->size();
  if (listBuilt_) {
    const int position = std::clamp(stored.ZoomPosition, kZoomMin, maxZoomPosition());
    d.UsedImageSize = usedSizeAt(position);
    d.Zoomed = position == kZoomNeutral ? 0 : 1;
    d.ZoomPosition = position;
    zoomPosition_ = position;
  }
  d.StartPoint = clampStart(stored.StartPoint);
  anchorHere();
  frameFromStartPoint();
  preview_.invalidate();
}

void ImageLoadPage::BuildTemplateList() {
  if (pictureTooSmall()) {
    dialogs_.showMessage(TemplateCatalogue::TooSmallMessage(data().SkinType), strings::text(strings::kProgramName));
    return;
  }
  if (data().SkinType == ST_USEALLWINDOW) {
    offerLayouts();
  } else {
    offerTemplates();
  }
}

void ImageLoadPage::offerLayouts() {
  const std::vector<int> layouts = TemplateCatalogue::LayoutsFor(picture_->size());
  for (const int detail : layouts)
    templateList_.AddItem({}, bitmaps_.bitmap(kLayoutPictures[detail]), static_cast<std::uint32_t>(detail));
  // With a single layout offered it is the layout; among all three the one
  // chosen before stays.
  if (layouts.size() == 1) data().DetailSkinType = layouts.front();
  data().SkinWholeSize = TemplateCatalogue::WholeSkinSize(data().DetailSkinType);
  LoadTemplate(templateSource(1));
  listBuilt_ = true;
}

void ImageLoadPage::offerTemplates() {
  for (OfferedTemplate& offered : catalogue_.offeredFor(picture_->size())) {
    templateList_.AddItem(strings::text(strings::kTemplateNameBase + offered.number), std::move(offered.preview),
                          static_cast<std::uint32_t>(offered.number));
  }
  if (templateList_.empty()) {
    // No template fits (or none is installed): nothing can be built.
    dialogs_.showMessage(strings::text(strings::kNoTemplateFits), strings::text(strings::kProgramName));
    return;
  }
  const RadioListModel::Item* first = templateList_.selectedItem();
  LoadTemplate(templateSource(first ? static_cast<int>(first->value) : 1));
  listBuilt_ = true;
}

void ImageLoadPage::LoadTemplate(const std::filesystem::path& projectConfig) {
  if (template_) template_->Finalize();
  template_.reset();
  int number = 1;
  if (data().SkinType != ST_USEALLWINDOW) {
    const RadioListModel::Item* item = templateList_.selectedItem();
    number = item ? static_cast<int>(item->value) : 1;
  }
  // The number of the template that is loaded is the one the skin is built
  // from, also before the user clicks an item.
  data().Template = number;
  template_ = catalogue_.load(number, projectConfig);
  if (data().SkinType != ST_USEALLWINDOW) data().SkinSize = TemplateCatalogue::SkinSizeOf(*template_);
  preview_.invalidate();
}

SIZE ImageLoadPage::skinArea() const {
  return data().SkinType == ST_USEALLWINDOW ? data().SkinWholeSize : data().SkinSize;
}

void ImageLoadPage::resetPlacement() {
  zoomPosition_ = kZoomNeutral;
  data().ZoomPosition = kZoomNeutral;
  data().StartPoint = POINT{0, 0};
  data().Zoomed = 0;
  data().UsedImageSize = picture_ ? picture_->size() : SIZE{};
  anchorHere();
  placeFrameAtOrigin();
  centrePreviewRect();
  placeLargePicture();
  preview_.invalidate();
}

void ImageLoadPage::SelectTemplate() {
  const RadioListModel::Item* item = templateList_.selectedItem();
  if (!item || !picture_) return;
  if (data().SkinType == ST_USEALLWINDOW) {
    // The item carries its layout: with a single variant offered, its index
    // (0) is not its layout.
    data().DetailSkinType = std::clamp(static_cast<int>(item->value), 0, 2);
    data().SkinWholeSize = TemplateCatalogue::WholeSkinSize(data().DetailSkinType);
  } else {
    data().Template = static_cast<int>(item->value);
    LoadTemplate(templateSource(data().Template));
  }
  resetPlacement();
}

std::filesystem::path ImageLoadPage::templateSource(int number) const {
  // A reopened project's document holds the layout of the template it was
  // made with; another template comes from the templates folder, as the
  // skin setting page builds it.
  if (data().IsProject && number == projectTemplate_) return NativePath(data().OpenedFolder) / "SkinMaker.xml";
  return {};
}

void ImageLoadPage::placeFrameAtOrigin() {
  if (!picture_) return;
  const SIZE p = picture_->size();
  const SIZE s = skinArea();
  selectionFrame_.left = pictureRect_.left;
  selectionFrame_.top = pictureRect_.top;
  selectionFrame_.right = pictureRect_.left + MulDiv(s.cx, RectWidth(pictureRect_), p.cx);
  selectionFrame_.bottom = pictureRect_.top + MulDiv(s.cy, RectHeight(pictureRect_), p.cy);
}

void ImageLoadPage::centrePreviewRect() {
  SIZE s = data().SkinSize;
  if (data().SkinType == ST_USEALLWINDOW) s = SIZE{data().SkinWholeSize.cx / 2, data().SkinWholeSize.cy / 2};
  const std::int32_t left = previewBox_.left + (RectWidth(previewBox_) - s.cx) / 2;
  const std::int32_t top = previewBox_.top + (RectHeight(previewBox_) - s.cy) / 2;
  previewRect_ = RECT{left, top, left + s.cx, top + s.cy};
}

bool ImageLoadPage::mousePress(POINT point) {
  if (dragging_) {
    dragging_ = false;
    return true;
  }
  if (!picture_ || !listBuilt_ || !PtInRect(selectionFrame_, point)) return false;
  dragging_ = true;
  grab_ = POINT{point.x - selectionFrame_.left, point.y - selectionFrame_.top};
  return false;
}

bool ImageLoadPage::mouseMove(POINT point) {
  if (!dragging_ || !PtInRect(pictureRect_, point)) return false;
  moveFrameTo(point.x - grab_.x, point.y - grab_.y);
  return true;
}

void ImageLoadPage::moveFrameTo(std::int32_t left, std::int32_t top) {
  const std::int32_t fw = RectWidth(selectionFrame_), fh = RectHeight(selectionFrame_);
  // Flush with an edge rather than past it; a frame larger than the picture
  // rectangle stays at its origin.
  left = std::max(std::min(left, pictureRect_.right - fw), pictureRect_.left);
  top = std::max(std::min(top, pictureRect_.bottom - fh), pictureRect_.top);
  selectionFrame_ = RECT{left, top, left + fw, top + fh};
  data().StartPoint = ZoomPlacement::StartUnderFrame(pictureRect_, data().UsedImageSize, skinArea(), POINT{left, top});
  anchorHere();
}

bool ImageLoadPage::nudgeFrame(POINT delta) {
  if (!picture_ || !listBuilt_ || dragging_) return false;
  const RECT before = selectionFrame_;
  moveFrameTo(Saturate32(std::int64_t{selectionFrame_.left} + delta.x),
              Saturate32(std::int64_t{selectionFrame_.top} + delta.y));
  return selectionFrame_ != before;
}

int ImageLoadPage::zoomByKey(int steps) {
  if (!zoomEnabled_ || !picture_) return zoomPosition_;
  const int target = std::clamp(zoomPosition_ + steps * kZoomKeyStep, kZoomMin, kZoomMax);
  return zoomTo(target);
}

POINT ImageLoadPage::clampStart(POINT start) const {
  // The skin uses the whole area (for all-window skins the whole skin, not
  // the half-size preview), so that much must fit inside the used picture.
  return ZoomPlacement::ClampStart(start, data().UsedImageSize, skinArea());
}

POINT ImageLoadPage::placeAt(POINT start) {
  if (!picture_ || !listBuilt_) return data().StartPoint;
  data().StartPoint = clampStart(start);
  anchorHere();
  frameFromStartPoint();
  return data().StartPoint;
}

bool ImageLoadPage::mouseRelease(POINT) {
  if (!dragging_) return false;
  dragging_ = false;
  return true;
}

int ImageLoadPage::maxZoomPosition() const {
  return picture_ ? ZoomPlacement::MaxZoomPosition(picture_->size(), skinArea()) : kZoomMax;
}

int ImageLoadPage::zoomTo(int position) {
  if (!zoomEnabled_ || !picture_) return zoomPosition_;
  position = std::clamp(position, kZoomMin, maxZoomPosition());
  const SIZE used = usedSizeAt(position);
  data().UsedImageSize = used;
  data().Zoomed = position == kZoomNeutral ? 0 : 1;
  data().StartPoint = zoom_.anchoredStartAt(used, skinArea());
  frameFromStartPoint();
  zoomPosition_ = position;
  data().ZoomPosition = position;
  return position;
}

void ImageLoadPage::frameFromStartPoint() {
  selectionFrame_ = ZoomPlacement::FrameAt(pictureRect_, data().UsedImageSize, skinArea(), data().StartPoint);
}

std::string ImageLoadPage::nextRefusal() const {
  if (data().ImagePath.empty()) return strings::text(strings::kNoImageSelected);
  if (listBuilt_) return {};
  if (pictureTooSmall()) return TemplateCatalogue::TooSmallMessage(data().SkinType);
  return strings::text(strings::kNoTemplateFits);
}

std::string ImageLoadPage::pictureSizeText() const {
  return picture_ ? SizeText(picture_->size().cx, picture_->size().cy) : std::string{};
}

std::string ImageLoadPage::skinSizeText() const {
  if (!listBuilt_) return {};
  const SIZE s = skinArea();
  return SizeText(s.cx, s.cy);
}

TemplatePreview::Scene ImageLoadPage::previewScene() const {
  const SkinData& d = data();
  return TemplatePreview::Scene{picture_.get(), template_.get(), d.SkinType,      d.DetailSkinType,
                                d.SkinSize,     d.SkinWholeSize, d.UsedImageSize, d.StartPoint};
}

const CImage& ImageLoadPage::previewImage() {
  TemplatePreview::Scene scene = previewScene();
  if (!listBuilt_) scene.picture = nullptr;
  return preview_.image(scene, gesture_);
}

void ImageLoadPage::BuildPreviewType0(CImage& preview, bool fast) const {
  preview_.buildMainWindow(preview, previewScene(), fast);
}

void ImageLoadPage::BuildPreviewType1(CImage& preview, bool fast) const {
  preview_.buildAllWindows(preview, previewScene(), fast);
}

PlacementScene ImageLoadPage::placementScene() const {
  PlacementScene scene;
  scene.picture = picture_.get();
  scene.controls = template_ ? layout_schema::controlList(*template_->GetTemplateXml()) : nullptr;
  scene.templatesOffered = listBuilt_;
  scene.skinSize = data().SkinSize;
  scene.area = skinArea();
  scene.zoomEnabled = zoomEnabled_;
  scene.zoomPosition = zoomPosition_;
  scene.start = data().StartPoint;
  return scene;
}
