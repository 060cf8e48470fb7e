#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/core/pages/image_load_page.h"

class QGroupBox;
class RadioScrollView;

/// The image load page: draws the ImageLoadPage model (picture, selection
/// frame, preview, template list) and forwards mouse, slider and button
/// events to it. Decoding runs off the UI thread behind the wait cursor.
class ImageLoadPageWidget : public QWidget {
  Q_OBJECT
 public:
  ImageLoadPageWidget(ImageLoadPage& model, QWidget* parent);

  /// Redraws everything from the model after a reset.
  void resetPage();
  /// Load Image: choose a file, decode it on a worker thread, then show it.
  void loadImage();
  /// Load Skin: choose a project, unpack and decode it on a worker thread,
  /// then restore the page from it.
  void loadProject();
  /// True while a picture is being decoded (the model's busy state).
  bool busy() const { return model_.busy(); }
  /// The template list view and the slider (tests use them).
  RadioScrollView* templateView() const { return templateView_; }
  QSlider* zoomSlider() const { return zoomSlider_; }
  QPushButton* suggestButton() const { return suggest_; }
  /// The layer that draws the pictures and takes the mouse, in page
  /// coordinates (over the frames, under the controls).
  QWidget* canvas() const { return canvas_; }

 signals:
  /// A picture finished loading (or failed); the page is up to date.
  void imageLoaded(bool ok);
  /// A project finished loading (or failed); the page is up to date.
  void projectLoaded(bool ok);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildLoadButtons();
  void buildZoomAndSizes();
  void buildWarningAndFrameChips();
  /// Starts or ends a read on a worker thread: busy state, buttons, cursor.
  void setReading(bool reading);
  class Canvas;
  friend class Canvas;
  void paintCanvas(QPainter& painter);
  void mousePressed(QPoint p);
  void mouseMoved(QPoint p);
  void mouseReleased(QPoint p);
  void refreshFromModel();
  void onTemplateSelected();
  void onZoomMoved(int position);
  void settle();
  /// The picture's fitted copy for drawing, at the screen's device pixel ratio.
  QImage sharpFitted(const PictureSource& picture) const;
  /// A key on the page's canvas; false for a key it does not use.
  bool keyPressed(int key, bool shift);
  /// The zoom's value beside the slider.
  void showZoomValue();
  void decodeFinished();
  void glimpseFinished();
  void projectFinished();
  QGroupBox* frame(const char* name, int controlId, int textId, const RECT& r);

  ImageLoadPage& model_;
  QPushButton* loadImageButton_;
  QPushButton* loadSkinButton_;
  QPushButton* suggest_;
  QLabel* pictureSize_;
  QLabel* skinSize_;
  QSlider* zoomSlider_;
  QLabel* zoomValue_ = nullptr;
  RadioScrollView* templateView_ = nullptr;
  QWidget* canvas_ = nullptr;
  QTimer settleTimer_;
  QImage fitted_;
  // The picture `fitted_` was made from.
  // The preview as last drawn, kept while the model's preview is the same.
  QImage shownPreview_;
  std::uint64_t shownPreviewOf_ = ~std::uint64_t{0};
  std::shared_ptr<const PictureSource> fittedOf_;
  std::filesystem::path decodingPath_;
  QFutureWatcher<std::pair<std::shared_ptr<const PictureSource>, ImageStatus>> decodeWatcher_;
  // The photo's first look (a JPEG decoded at a reduced scale) while the
  // whole decode runs beside it: drawn in the picture box only, at the place
  // the photo's real size gives; nothing else uses it, and the page stays
  // busy until the whole picture is there.
  QFutureWatcher<std::optional<PictureGlimpse>> glimpseWatcher_;
  QImage glimpse_;
  RECT glimpseRect_{};
  QFutureWatcher<ImageLoadPage::ProjectOpening> projectWatcher_;
  QPointer<QProgressDialog> progress_;
};
