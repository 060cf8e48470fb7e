#include "app/ui/region_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "app/strings/string_table.h"
#include "app/ui/image_convert.h"
#include "app/ui/qt_dialogs.h"

// Draws above the frames (their panels would tint the pictures) and below
// the buttons, and hands the mouse to the model.
class RegionDialog::Canvas : public QWidget {
 public:
  explicit Canvas(RegionDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName(QStringLiteral("RegionCanvas"));
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    dialog_->paintCanvas(painter);
  }
  void mousePressEvent(QMouseEvent* e) override { forward(&RegionSelectModel::mousePress, e); }
  void mouseMoveEvent(QMouseEvent* e) override { forward(&RegionSelectModel::mouseMove, e); }
  void mouseReleaseEvent(QMouseEvent* e) override { forward(&RegionSelectModel::mouseRelease, e); }

 private:
  void forward(bool (RegionSelectModel::*handler)(POINT), QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // The canvas fills the dialog from its top left corner, so the event position already is in
    // the coordinates of the model's layout.
    if ((dialog_->model_.*handler)(POINT{p.x(), p.y()})) update();
  }
  RegionDialog* dialog_;
};

RegionDialog::RegionDialog(SIZE area, const std::filesystem::path& path, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), model_(area, path, dialogs) {
  setObjectName(QStringLiteral("ImageSelectDlg"));
  setWindowTitle(UiString(strings::kProgramName));
  const RegionSelectLayout& layout = model_.layout();
  // The frames only draw; the dialog draws the pictures and takes the mouse.
  auto* detail = new QGroupBox(this);
  detail->setObjectName(QStringLiteral("DetailFrame"));
  detail->setProperty("controlId", 1271);
  detail->setGeometry(ToQRect(layout.detailFrame));
  detail->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* whole = new QGroupBox(UiString(strings::kRegionWholeFrame), this);
  whole->setObjectName(QStringLiteral("WholeFrame"));
  whole->setProperty("controlId", 1272);
  whole->setGeometry(ToQRect(layout.wholeFrame));
  whole->setAttribute(Qt::WA_TransparentForMouseEvents);
  canvas_ = new Canvas(this);

  auto* areaText = new QLabel(QString::fromStdString(model_.areaText()), this);
  areaText->setObjectName(QStringLiteral("AreaSizeText"));
  areaText->setProperty("controlId", 1273);
  areaText->setGeometry(layout.detailFrame.left, layout.detailFrame.bottom + 10, 220, 22);
  auto* pictureText = new QLabel(QString::fromStdString(model_.pictureText()), this);
  pictureText->setObjectName(QStringLiteral("PictureSizeText"));
  pictureText->setProperty("controlId", 1274);
  pictureText->setGeometry(layout.detailFrame.left, layout.detailFrame.bottom + 36, 220, 22);
  auto* instruction = new QLabel(UiString(strings::kRegionInstruction), this);
  instruction->setObjectName(QStringLiteral("RegionInstruction"));
  instruction->setWordWrap(true);
  instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  instruction->setGeometry(layout.detailFrame.left, layout.detailFrame.bottom + 66, 220,
                           layout.wholeFrame.bottom - layout.detailFrame.bottom - 66);

  auto* ok = new QPushButton(UiString(strings::kOkButton), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setDefault(true);
  ok->setGeometry(layout.wholeFrame.right - 210, layout.wholeFrame.bottom + 12, 100, 30);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(UiString(strings::kCancelButton), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(layout.wholeFrame.right - 100, layout.wholeFrame.bottom + 12, 100, 30);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(layout.wholeFrame.right + 10, layout.wholeFrame.bottom + 54);
  canvas_->setGeometry(rect());

  if (model_.picture()) fitted_ = ToQImage(model_.picture()->fitted());
}

int RegionDialog::exec() {
  if (model_.start() != RegionSelectModel::Start::kReady) {
    // QDialog::exec() is not entered on this path, so the result is set by hand to keep result()
    // in step with the returned value.
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

void RegionDialog::paintCanvas(QPainter& painter) {
  if (!model_.picture()) return;
  const POINT origin = model_.regionOrigin();
  if (origin.x != detailOrigin_.x || origin.y != detailOrigin_.y) {
    const SIZE area = model_.area();
    CImage part;
    if (part.Create(area.cx, area.cy, 24))
      model_.picture()->picture().BitBlt(part, 0, 0, area.cx, area.cy, origin.x, origin.y);
    detail_ = ToQImage(part);
    detailOrigin_ = origin;
  }
  painter.drawImage(ToQRect(model_.detailRect()).topLeft(), detail_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(ToQRect(model_.fittedRect()), fitted_);
  // The grey dashes over a white line, with a black one around: seen over
  // light and dark photos alike.
  const QRect frame = ToQRect(model_.drawnFrame()).adjusted(0, 0, -1, -1);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(frame.adjusted(-1, -1, 1, 1));
  painter.setPen(QPen(Qt::white, 1));
  painter.drawRect(frame);
  painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DashLine));
  painter.drawRect(frame);
}
