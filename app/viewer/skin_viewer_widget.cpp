#include "app/viewer/skin_viewer_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "app/core/drawing/viewer_state.h"
#include "app/ui/image_convert.h"

namespace {

POINT pointOf(const QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  return POINT{p.x(), p.y()};
}

}  // namespace

SkinViewerWidget::SkinViewerWidget(ViewerState& state, QWidget* parent)
    : QWidget(parent), state_(state), image_(ToQImage(state.picture())) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(image_.size());
}

QSize SkinViewerWidget::sizeHint() const { return image_.size(); }

void SkinViewerWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.drawImage(area, image_, area);
}

void SkinViewerWidget::changed(const RECT& area) {
  setCursor(state_.overControl() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  if (area.right <= area.left || area.bottom <= area.top) return;
  const CImage& picture = state_.picture();
  if (picture.GetWidth() != image_.width() || picture.GetHeight() != image_.height()) {
    // A shaded window changes the whole picture and its size.
    image_ = ToQImage(picture);
    setFixedSize(image_.size());
    update();
    return;
  }
  // Only the changed rows of the changed part are copied.
  const int left = std::max(area.left, 0), top = std::max(area.top, 0);
  const int right = std::min(area.right, image_.width()), bottom = std::min(area.bottom, image_.height());
  if (right <= left || bottom <= top || picture.GetBPP() != 24) {
    image_ = ToQImage(picture);
    update();
    return;
  }
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* from = picture.GetBits() + static_cast<std::ptrdiff_t>(y) * picture.GetPitch() + left * 3;
    std::memcpy(image_.scanLine(y) + left * 3, from, static_cast<std::size_t>(right - left) * 3);
  }
  update(QRect(left, top, right - left, bottom - top));
}

void SkinViewerWidget::mouseMoveEvent(QMouseEvent* event) {
  const POINT at = pointOf(event);
  changed(event->buttons() & Qt::LeftButton ? state_.drag(at) : state_.hover(at));
}

void SkinViewerWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  changed(state_.press(pointOf(event)));
}

void SkinViewerWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  changed(state_.release(pointOf(event)));
}

void SkinViewerWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  changed(state_.leave());
}
