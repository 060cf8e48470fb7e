#include "app/core/helpers/zoom_placement.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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

int ZoomPlacement::VisibleZoomPosition(SIZE picture, SIZE area, const RECT& pictureRect) {
  const auto seen = [&](int position) {
    const SIZE used = UsedSizeAt(picture, area, position);
    const RECT frame = FrameAt(pictureRect, used, area, POINT{});
    return RectWidth(frame) >= kVisibleFrameSide && RectHeight(frame) >= kVisibleFrameSide;
  };
  for (int position = kZoomNeutral; position >= kZoomMin; --position) {
    if (seen(position)) return position;
  }
  return kZoomNeutral;
}

RECT ZoomPlacement::DrawnFrame(const RECT& frame, const RECT& bounds, int side) {
  const auto grow = [side](std::int32_t low, std::int32_t high, std::int32_t boundLow, std::int32_t boundHigh) {
    const std::int64_t length = std::int64_t{high} - low;
    if (length >= side) return std::pair<std::int32_t, std::int32_t>{low, high};
    std::int64_t from = low - (side - length) / 2;
    // Inside the bounds where the grown side fits them.
    if (std::int64_t{boundHigh} - boundLow >= side) {
      from = std::clamp<std::int64_t>(from, boundLow, std::int64_t{boundHigh} - side);
    }
    return std::pair<std::int32_t, std::int32_t>{Saturate32(from), Saturate32(from + side)};
  };
  const auto [left, right] = grow(frame.left, frame.right, bounds.left, bounds.right);
  const auto [top, bottom] = grow(frame.top, frame.bottom, bounds.top, bounds.bottom);
  return RECT{left, top, right, bottom};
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
