#include "app/core/helpers/zoom_placement.h"

#include <algorithm>
#include <cstdint>

#include "platform/image.h"
#include "platform/int_math.h"

namespace {

bool sizeWithinLimits(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

}  // namespace

SIZE ZoomPlacement::UsedSizeAt(SIZE picture, SIZE area, int position) {
  const SIZE p = picture;
  if (position == kZoomNeutral) return p;
  if (position > kZoomNeutral) return SIZE{MulDiv(p.cx, position, 100), MulDiv(p.cy, position, 100)};
  const SIZE s = area;
  if (s.cx <= 0 || s.cy <= 0 || p.cx <= 0 || p.cy <= 0) return p;  // nothing to cover: keep the picture's size
  const std::int64_t pw = p.cx, ph = p.cy;
  std::int64_t w, h;
  // The axis on which the area is relatively longer is the one the smallest
  // used size just covers; the other follows the picture's aspect ratio.
  if (std::int64_t{s.cx} * 100 / s.cy < pw * 100 / ph) {
    const std::int64_t m = pw * s.cy / ph;
    h = s.cy + (ph - s.cy) * position / 99;
    w = m + (pw - m) * position / 99;
  } else {
    const std::int64_t m = ph * s.cx / pw;
    w = s.cx + (pw - s.cx) * position / 99;
    h = m + (ph - m) * position / 99;
  }
  // The integer ratio test may pick the axis that leaves the other one short
  // of the skin area; the used picture must always cover it.
  return SIZE{Saturate32(std::max<std::int64_t>(w, s.cx)), Saturate32(std::max<std::int64_t>(h, s.cy))};
}

int ZoomPlacement::MaxZoomPosition(SIZE picture, SIZE area) {
  int position = kZoomMax;
  while (position > kZoomNeutral) {
    const SIZE used = UsedSizeAt(picture, area, position);
    if (sizeWithinLimits(used.cx, used.cy)) break;
    --position;
  }
  return position;
}

POINT ZoomPlacement::ClampStart(POINT start, SIZE used, SIZE area) {
  return POINT{std::max(0, std::min(start.x, used.cx - area.cx)), std::max(0, std::min(start.y, used.cy - area.cy))};
}

RECT ZoomPlacement::FrameAt(const RECT& pictureRect, SIZE used, SIZE area, POINT start) {
  const std::int32_t left = pictureRect.left + MulDiv(RectWidth(pictureRect), start.x, used.cx);
  const std::int32_t top = pictureRect.top + MulDiv(RectHeight(pictureRect), start.y, used.cy);
  return RECT{left, top, left + MulDiv(RectWidth(pictureRect), area.cx, used.cx),
              top + MulDiv(RectHeight(pictureRect), area.cy, used.cy)};
}

POINT ZoomPlacement::StartUnderFrame(const RECT& pictureRect, SIZE used, SIZE area, POINT frameTopLeft) {
  return ClampStart(POINT{MulDiv(frameTopLeft.x - pictureRect.left, used.cx, RectWidth(pictureRect)),
                          MulDiv(frameTopLeft.y - pictureRect.top, used.cy, RectHeight(pictureRect))},
                    used, area);
}

POINT ZoomPlacement::anchoredStartAt(SIZE used, SIZE area) const {
  return ClampStart(
      POINT{MulDiv(used.cx, anchorStart_.x, anchorUsedSize_.cx), MulDiv(used.cy, anchorStart_.y, anchorUsedSize_.cy)},
      used, area);
}
