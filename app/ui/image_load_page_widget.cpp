#include "app/ui/image_load_page_widget.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <fstream>

#include "app/core/helpers/placement_suggestion.h"
#include "app/strings/string_table.h"
#include "app/ui/arrow_keys.h"
#include "app/ui/image_convert.h"
#include "app/ui/qt_dialogs.h"
#include "app/ui/radio_scroll_view.h"
#include "platform/jpeg_codec.h"

namespace {

// A slider still for this long ends a zoom gesture: the preview is then made exact.
constexpr int kSettleMilliseconds = 150;

void setId(QWidget* w, const char* name, int controlId) {
  w->setObjectName(QString::fromLatin1(name));
  w->setProperty("controlId", controlId);
}

QLabel* label(QWidget* parent, const char* name, int controlId, const QString& text, const QRect& r) {
  auto* l = new QLabel(text, parent);
  setId(l, name, controlId);
  l->setGeometry(r);
  return l;
}

}  // namespace

// Draws above the frames (whose panels would cover the pictures) and below
// the controls, and hands the mouse to the page.
class ImageLoadPageWidget::Canvas : public QWidget {
 public:
  explicit Canvas(ImageLoadPageWidget* page) : QWidget(page), page_(page) {
    setObjectName(QStringLiteral("PageCanvas"));
    setMouseTracking(true);
    // Reached by a click or Tab: arrow keys move the frame, + and - zoom.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    page_->paintCanvas(painter);
  }
  void mousePressEvent(QMouseEvent* e) override { page_->mousePressed(e->position().toPoint()); }
  void mouseMoveEvent(QMouseEvent* e) override { page_->mouseMoved(e->position().toPoint()); }
  void mouseReleaseEvent(QMouseEvent* e) override { page_->mouseReleased(e->position().toPoint()); }
  void keyPressEvent(QKeyEvent* e) override {
    if (!page_->keyPressed(e->key(), (e->modifiers() & Qt::ShiftModifier) != 0)) QWidget::keyPressEvent(e);
  }

 private:
  ImageLoadPageWidget* page_;
};

QGroupBox* ImageLoadPageWidget::frame(const char* name, int controlId, int textId, const RECT& r) {
  auto* box = new QGroupBox(UiString(textId), this);
  setId(box, name, controlId);
  box->setGeometry(ToQRect(r));
  return box;
}

ImageLoadPageWidget::ImageLoadPageWidget(ImageLoadPage& model, QWidget* parent) : QWidget(parent), model_(model) {
  setObjectName(QStringLiteral("ImageLoadPage"));
  const ImageLoadLayout& layout = model_.layout();
  frame("PictureFrame", 1008, strings::kPictureFrame, layout.pictureFrame);
  frame("PreviewFrame", 1009, strings::kPreviewFrame, layout.previewFrame);
  frame("TemplateListFrame", 1010, strings::kTemplateListFrame, layout.templateListFrame);
  canvas_ = new Canvas(this);

  buildLoadButtons();
  buildZoomAndSizes();
  buildWarningAndFrameChips();

  settleTimer_.setSingleShot(true);
  settleTimer_.setInterval(kSettleMilliseconds);
  connect(&settleTimer_, &QTimer::timeout, this, &ImageLoadPageWidget::settle);
  connect(&decodeWatcher_, &QFutureWatcher<std::pair<std::shared_ptr<const PictureSource>, ImageStatus>>::finished,
          this, &ImageLoadPageWidget::decodeFinished);
  connect(&glimpseWatcher_, &QFutureWatcher<std::optional<PictureGlimpse>>::finished, this,
          &ImageLoadPageWidget::glimpseFinished);
  connect(&projectWatcher_, &QFutureWatcher<ImageLoadPage::ProjectOpening>::finished, this,
          &ImageLoadPageWidget::projectFinished);
  resetPage();
}

void ImageLoadPageWidget::buildLoadButtons() {
  loadImageButton_ = new QPushButton(UiString(strings::kLoadImageButton), this);
  setId(loadImageButton_, "LoadImageButton", 1005);
  loadImageButton_->setGeometry(10, 5, 140, 28);
  connect(loadImageButton_, &QPushButton::clicked, this, &ImageLoadPageWidget::loadImage);
  loadSkinButton_ = new QPushButton(UiString(strings::kLoadSkinButton), this);
  setId(loadSkinButton_, "LoadSkinButton", 1006);
  loadSkinButton_->setToolTip(UiString(strings::kLoadSkinTip));
  loadSkinButton_->setGeometry(160, 5, 140, 28);
  connect(loadSkinButton_, &QPushButton::clicked, this, &ImageLoadPageWidget::loadProject);
}

void ImageLoadPageWidget::buildZoomAndSizes() {
  const ImageLoadLayout& layout = model_.layout();
  const RECT& pf = layout.pictureFrame;
  zoomSlider_ = new QSlider(Qt::Vertical, this);
  setId(zoomSlider_, "ZoomSlider", 1007);
  // Shorter by the value's line above the zoom-in caption.
  zoomSlider_->setGeometry(pf.right + 8, pf.top + 34, 24, pf.bottom - pf.top - 88);
  zoomSlider_->setToolTip(UiString(strings::kZoomSliderTip));
  zoomSlider_->setRange(ImageLoadPage::kZoomMin, ImageLoadPage::kZoomMax);
  // The smallest zoom at the top, under "축소", the largest at the bottom.
  zoomSlider_->setInvertedAppearance(true);
  zoomSlider_->setInvertedControls(true);
  zoomSlider_->setValue(ImageLoadPage::kZoomNeutral);
  zoomSlider_->setEnabled(false);
  connect(zoomSlider_, &QSlider::valueChanged, this, &ImageLoadPageWidget::onZoomMoved);
  // Between the picture frame and the separator there is room for a short
  // word a line: longer translations wrap.
  for (QLabel* zoomLabel :
       {label(this, "ZoomOutLabel", 1034, UiString(strings::kZoomOut), QRect(pf.right + 1, pf.top, 38, 32)),
        label(this, "ZoomInLabel", 1035, UiString(strings::kZoomIn), QRect(pf.right + 1, pf.bottom - 32, 38, 32))}) {
    zoomLabel->setAlignment(Qt::AlignCenter);
    zoomLabel->setWordWrap(true);
  }

  zoomValue_ = label(this, "ZoomValue", 0, QString(), QRect(pf.right + 1, pf.bottom - 52, 38, 18));
  zoomValue_->setAlignment(Qt::AlignCenter);

  label(this, "PictureSizeCaption", 1013, UiString(strings::kPictureSizeCaption),
        QRect(pf.left, pf.bottom + 6, 150, 22));
  pictureSize_ = label(this, "PictureSizeValue", 1028, QString(), QRect(pf.left + 160, pf.bottom + 6, 120, 22));
  suggest_ = new QPushButton(UiString(strings::kSuggestPlacement), this);
  setId(suggest_, "SuggestPlacementButton", 0);
  suggest_->setToolTip(UiString(strings::kSuggestPlacementTip));
  suggest_->setGeometry(pf.right - 110, pf.bottom + 4, 110, 26);
  suggest_->setEnabled(false);
  connect(suggest_, &QPushButton::clicked, this, [this] {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Through the page's own zoom and placement, as a slider move and a
    // drag would make them: the user adjusts from there.
    ApplySuggestion(model_, SuggestPlacement(model_));
    QApplication::restoreOverrideCursor();
    refreshFromModel();
  });
  const RECT& vf = layout.previewFrame;
  label(this, "SkinSizeCaption", 1014, UiString(strings::kSkinSizeCaption), QRect(vf.left, vf.bottom + 6, 150, 22));
  skinSize_ = label(this, "SkinSizeValue", 1029, QString(), QRect(vf.left + 160, vf.bottom + 6, 200, 22));
}

void ImageLoadPageWidget::buildWarningAndFrameChips() {
  const RECT& tf = model_.layout().templateListFrame;
  QLabel* mark =
      label(this, "WarningMark", 1011, UiString(strings::kWarningMark), QRect(tf.left, tf.bottom + 6, 44, 22));
  QPalette red = mark->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  mark->setPalette(red);
  mark->adjustSize();
  const int textLeft = tf.left + mark->width() + 4;
  QLabel* warning = label(this, "WarningText", 1012, UiString(strings::kTemplateChangeWarning),
                          QRect(textLeft, tf.bottom + 6, tf.right - textLeft, 40));
  warning->setWordWrap(true);
  warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  label(this, "FrameColourCaption", 1015, UiString(strings::kFrameColourCaption),
        QRect(tf.left, tf.bottom + 52, 180, 22));
  const struct {
    const char* name;
    int id;
    COLORREF colour;
  } chips[] = {{"FrameChipBlack", 1016, ImageLoadPage::kFrameBlack},
               {"FrameChipWhite", 1017, ImageLoadPage::kFrameWhite},
               {"FrameChipBlue", 1018, ImageLoadPage::kFrameBlue},
               {"FrameChipRed", 1019, ImageLoadPage::kFrameRed}};
  int x = tf.left + 190;
  for (const auto& chip : chips) {
    auto* button = new QPushButton(this);
    setId(button, chip.name, chip.id);
    button->setGeometry(x, tf.bottom + 54, 18, 18);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    button->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(ToQColor(chip.colour).name()));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(UiString(strings::kFrameChipTip));
    const COLORREF colour = chip.colour;
    connect(button, &QPushButton::clicked, this, [this, colour] {
      model_.setFrameColour(colour);
      canvas_->update();
    });
    x += 24;
  }
}

// Replaces the template list view with a new one on the model's current list, then brings the page
// in line with the model. Being created after the canvas, the new view lies above it and gets its
// own mouse events.
void ImageLoadPageWidget::resetPage() {
  delete templateView_;
  const RECT& tf = model_.layout().templateListFrame;
  templateView_ = new RadioScrollView(model_.templateList(), this);
  templateView_->setObjectName(QStringLiteral("TemplateListView"));
  // Keeps the view inside the frame: 5 pixels in at the left, right and bottom, 15 at the top. A
  // frame of 200 by 300 gives a view of 190 by 280.
  templateView_->setGeometry(tf.left + 5, tf.top + 15, tf.right - tf.left - 10, tf.bottom - tf.top - 20);
  connect(templateView_, &RadioScrollView::selectionChanged, this, &ImageLoadPageWidget::onTemplateSelected);
  // A child added to a page that is already visible stays hidden until it is shown explicitly.
  templateView_->show();
  refreshFromModel();
}

void ImageLoadPageWidget::refreshFromModel() {
  const QSignalBlocker block(zoomSlider_);
  zoomSlider_->setValue(model_.zoomPosition());
  zoomSlider_->setEnabled(model_.zoomEnabled() && !model_.busy());
  showZoomValue();
  suggest_->setEnabled(model_.zoomEnabled() && model_.listBuilt() && !model_.busy());
  pictureSize_->setText(QString::fromStdString(model_.pictureSizeText()));
  skinSize_->setText(QString::fromStdString(model_.skinSizeText()));
  // Held, not only compared by address: a new picture could take the old
  // one's address, and a page emptied before a decode must drop the old one.
  std::shared_ptr<const PictureSource> picture = model_.sharedPicture();
  if (picture != fittedOf_) {
    fitted_ = picture ? sharpFitted(*picture) : QImage();
    fittedOf_ = std::move(picture);
  }
  templateView_->layOut();
  canvas_->update();
}

QImage ImageLoadPageWidget::sharpFitted(const PictureSource& picture) const {
  const CImage& fitted = picture.fitted();
  const qreal ratio = devicePixelRatioF();
  if (ratio <= 1.0 || fitted.IsNull()) return ToQImage(fitted);
  // On a scaled screen the fitted copy would be blown up: draw the photo at
  // the screen's own pixels, from the picture's halvings.
  CImage sharp;
  const SIZE used{static_cast<std::int32_t>(std::lround(fitted.GetWidth() * ratio)),
                  static_cast<std::int32_t>(std::lround(fitted.GetHeight() * ratio))};
  if (!sharp.Create(used.cx, used.cy, 24)) return ToQImage(fitted);
  picture.renderFast(sharp, used, POINT{0, 0});
  QImage image = ToQImage(sharp);
  image.setDevicePixelRatio(ratio);
  return image;
}

void ImageLoadPageWidget::loadImage() {
  if (model_.busy()) return;
  const std::optional<std::filesystem::path> path = model_.chooseImage();
  resetPage();
  if (!path) return;
  decodingPath_ = *path;
  setReading(true);
  const SIZE box = model_.pictureBoxSize();
  const std::filesystem::path file = *path;
  decodeWatcher_.setFuture(QtConcurrent::run([file, box] {
    ImageStatus status = ImageStatus::kOk;
    std::shared_ptr<const PictureSource> picture = PictureSource::open(file, box, status);
    return std::make_pair(std::move(picture), status);
  }));
  // A JPEG's first look comes in a fraction of the whole decode; a BMP's
  // whole load is quick already, so it gets none.
  glimpse_ = QImage();
  glimpseWatcher_.setFuture(QtConcurrent::run([file, box]() -> std::optional<PictureGlimpse> {
    std::uint8_t magic[3] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(magic), sizeof magic) || !isJpeg(magic)) return std::nullopt;
    ImageStatus status = ImageStatus::kOk;
    return PictureSource::glimpse(file, box, status);
  }));
}

void ImageLoadPageWidget::glimpseFinished() {
  std::optional<PictureGlimpse> glimpse = glimpseWatcher_.result();
  // Too late once the whole picture is there (or the load failed): that
  // decides what the box shows.
  if (!glimpse || !decodeWatcher_.isRunning()) return;
  glimpse_ = ToQImage(glimpse->fitted);
  glimpseRect_ = PictureSource::fitIntoBox(glimpse->size, model_.pictureBox());
  canvas_->update();
}

void ImageLoadPageWidget::setReading(bool reading) {
  // While a worker reads, the page is busy: no second load, Next waits.
  model_.setBusy(reading);
  loadImageButton_->setEnabled(!reading);
  loadSkinButton_->setEnabled(!reading);
  if (reading) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void ImageLoadPageWidget::decodeFinished() {
  auto [picture, status] = decodeWatcher_.result();
  glimpse_ = QImage();
  setReading(false);
  const bool ok = model_.openDecodedImage(decodingPath_, std::move(picture), status);
  refreshFromModel();
  emit imageLoaded(ok);
}

void ImageLoadPageWidget::loadProject() {
  if (model_.busy()) return;
  const std::optional<std::filesystem::path> file = model_.chooseProject();
  resetPage();
  if (!file) return;
  setReading(true);
  const SkinData current = model_.context().skinData;
  const std::filesystem::path path = *file;
  // Unpacking a large project takes a moment: say so if it does.
  progress_ = new QProgressDialog(UiString(strings::kOpeningProject), QString(), 0, 0, this);
  progress_->setObjectName(QStringLiteral("OpenProgress"));
  progress_->setWindowTitle(UiString(strings::kProgramName));
  progress_->setWindowModality(Qt::WindowModal);
  progress_->setCancelButton(nullptr);
  progress_->setMinimumDuration(500);
  projectWatcher_.setFuture(QtConcurrent::run([this, path, current] { return model_.openProject(path, current); }));
}

void ImageLoadPageWidget::projectFinished() {
  const ImageLoadPage::ProjectOpening opening = projectWatcher_.result();
  delete progress_.data();
  setReading(false);
  const bool ok = model_.finishProject(opening);
  refreshFromModel();
  emit projectLoaded(ok);
}

void ImageLoadPageWidget::onTemplateSelected() {
  model_.SelectTemplate();
  refreshFromModel();
}

void ImageLoadPageWidget::onZoomMoved(int position) {
  model_.setGestureActive(true);
  const int shown = model_.zoomTo(position);
  if (shown != position) {
    const QSignalBlocker block(zoomSlider_);
    zoomSlider_->setValue(shown);
  }
  showZoomValue();
  settleTimer_.start();
  canvas_->update();
}

void ImageLoadPageWidget::showZoomValue() {
  // The zoom in percent, while there is a picture to zoom.
  zoomValue_->setText(model_.zoomEnabled() ? QStringLiteral("%1%").arg(model_.zoomPosition()) : QString());
}

bool ImageLoadPageWidget::keyPressed(int key, bool shift) {
  if (const std::optional<NudgeDirection> arrow = ArrowKey(key)) {
    if (model_.nudgeFrame(NudgeDelta(*arrow, shift))) {
      model_.setGestureActive(true);
      settleTimer_.start();
      canvas_->update();
    }
    return true;
  }
  if (key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus) {
    // Through the slider, as a move of it would zoom.
    if (zoomSlider_->isEnabled()) zoomSlider_->setValue(model_.zoomByKey(key == Qt::Key_Minus ? -1 : 1));
    return true;
  }
  return false;
}

void ImageLoadPageWidget::settle() {
  // A timer left from a zoom may fire after a drag has begun; the gesture then goes on, and
  // mouseReleased ends it.
  if (model_.dragging()) return;
  model_.setGestureActive(false);
  canvas_->update();
}

void ImageLoadPageWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  canvas_->setGeometry(rect());
}

void ImageLoadPageWidget::paintCanvas(QPainter& painter) {
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(440, 0, 440, 580);
  if (!fitted_.isNull()) {
    painter.drawImage(ToQRect(model_.pictureRect()).topLeft(), fitted_);
  } else if (!glimpse_.isNull()) {
    painter.drawImage(ToQRect(glimpseRect_).topLeft(), glimpse_);
  }
  if (model_.picture()) {
    // The frame's colour with a contrasting line around it, so that it shows
    // over any photo, at least a few pixels large.
    const QRect frame = ToQRect(model_.drawnSelectionFrame());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(ImageLoadPage::frameHaloColour(model_.frameColour())), 1));
    painter.drawRect(frame.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(ToQColor(model_.frameColour()), 1));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
  }
  const CImage& preview = model_.previewImage();
  if (model_.previewGeneration() != shownPreviewOf_ || shownPreview_.isNull() != preview.IsNull()) {
    shownPreview_ = ToQImage(preview);
    shownPreviewOf_ = model_.previewGeneration();
  }
  if (!shownPreview_.isNull()) painter.drawImage(ToQRect(model_.previewRect()).topLeft(), shownPreview_);
}

void ImageLoadPageWidget::mousePressed(QPoint p) {
  model_.mousePress(POINT{p.x(), p.y()});
  // The model decides whether the press starts a drag, so it is asked only after it has seen the
  // press.
  if (model_.dragging()) {
    model_.setGestureActive(true);
    canvas_->setCursor(Qt::SizeAllCursor);
  }
  canvas_->update();
}

void ImageLoadPageWidget::mouseMoved(QPoint p) {
  // Moves arrive while hovering too; repainting only when the model reports a change keeps those
  // cheap.
  if (model_.mouseMove(POINT{p.x(), p.y()})) canvas_->update();
}

void ImageLoadPageWidget::mouseReleased(QPoint p) {
  model_.mouseRelease(POINT{p.x(), p.y()});
  canvas_->unsetCursor();
  // Ends the gesture at once, without the timer, and before the update, so that the next paint
  // gets the preview made outside a gesture.
  model_.setGestureActive(false);
  canvas_->update();
}
