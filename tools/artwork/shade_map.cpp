/*
 * Keeps a drawing as a row-by-row grid of shades and turns it into key colours only when an image
 * is asked for. WindowView turns window units into pixels and passes its shapes to the ShadeMap it
 * refers to, so several views can draw into one grid, and a later shape covers an earlier one. The
 * grid must outlive its views. Clipping is left to the grid, so shapes may reach past its edges.
 */
#include "tools/artwork/shade_map.h"

#include <algorithm>

#include "platform/image.h"

namespace artwork {

COLORREF maskColour(Shade shade, MaskRule rule) {
  switch (shade) {
    case Shade::kLight:
      return rule == MaskRule::kWhiteLightens ? kWhite : kBlack;
    case Shade::kShadow:
      return rule == MaskRule::kWhiteLightens ? kBlack : kWhite;
    case Shade::kMain:
      return kPureBlue;
    case Shade::kLeave:
      break;
  }
  return kLeaveColour;
}

ShadeMap::ShadeMap(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width) * height, Shade::kLeave) {}

void ShadeMap::fill(int x0, int y0, int x1, int y1, Shade shade) {
  x0 = std::clamp(x0, 0, width_);
  y0 = std::clamp(y0, 0, height_);
  // Starting from the clipped near corner keeps an inverted or outside rectangle empty: in a grid
  // 10 wide, x0 = 12 and x1 = 15 both become 10.
  x1 = std::clamp(x1, x0, width_);
  y1 = std::clamp(y1, y0, height_);
  for (int y = y0; y < y1; ++y)
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + x0, x1 - x0, shade);
}

void ShadeMap::fillRounded(int x0, int y0, int x1, int y1, int r, Shade shade) {
  r = std::min({r, (x1 - x0) / 2, (y1 - y0) / 2});
  if (r <= 0) {
    fill(x0, y0, x1, y1, shade);
    return;
  }
  // Doubled coordinates keep the pixel-centre test in integers.
  const int left = 2 * (x0 + r);
  const int right = 2 * (x1 - r);
  const int top = 2 * (y0 + r);
  const int bottom = 2 * (y1 - r);
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    const int cy = 2 * y + 1;
    // Vertical distance from the pixel centre to the nearest corner-circle centre, zero along the
    // straight part. With x0 = y0 = 0 and r = 2, pixel (0, 0) has dx = dy = 3 and 18 > 16 leaves
    // it out, while (1, 0) gives 1 + 9 = 10 and is filled.
    const int dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0);
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
      const int cx = 2 * x + 1;
      const int dx = cx < left ? left - cx : (cx > right ? cx - right : 0);
      if (dx * dx + dy * dy <= 4 * r * r) cells_[static_cast<std::size_t>(y) * width_ + x] = shade;
    }
  }
}

void ShadeMap::replace(int x0, int y0, int x1, int y1, Shade from, Shade to) {
  for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
      Shade& cell = cells_[static_cast<std::size_t>(y) * width_ + x];
      if (cell == from) cell = to;
    }
  }
}

CImage ShadeMap::toImage(MaskRule rule) const {
  CImage image;
  if (!image.Create(width_, height_, 24)) return image;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    for (int x = 0; x < width_; ++x) {
      const COLORREF c = maskColour(at(x, y), rule);
      row[3 * x + 0] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  return image;
}

WindowView::WindowView(ShadeMap& map, int left, int top, int w, int h, int divisor)
    : map_(map), left_(left), top_(top), w_(w), h_(h), divisor_(divisor) {}

void WindowView::rect(int x0, int y0, int x1, int y1, Shade shade) {
  const int l = px(x0);
  const int t = py(y0);
  // At half scale and offset 0, units 4 and 5 both fall on pixel 2, so the far edge is pushed to 3
  // and the mark stays visible.
  map_.fill(l, t, std::max(px(x1), l + 1), std::max(py(y1), t + 1), shade);
}

void WindowView::rounded(int x0, int y0, int x1, int y1, int r, Shade shade) {
  const int l = px(x0);
  const int t = py(y0);
  map_.fillRounded(l, t, std::max(px(x1), l + 1), std::max(py(y1), t + 1), r / divisor_, shade);
}

void WindowView::bevel(int x0, int y0, int x1, int y1, Shade topLeft, Shade bottomRight) {
  // The far edges take the last pixel inside the window, so two windows that
  // meet at an odd unit position at half scale do not share an edge pixel.
  const int l = px(x0);
  const int t = py(y0);
  const int r = std::max(px(x1) - 1, l);
  const int b = std::max(py(y1) - 1, t);
  // The bottom and right lines come last, so the top-right and bottom-left corner pixels take
  // bottomRight.
  map_.fill(l, t, r + 1, t + 1, topLeft);
  map_.fill(l, t, l + 1, b + 1, topLeft);
  map_.fill(l, b, r + 1, b + 1, bottomRight);
  map_.fill(r, t, r + 1, b + 1, bottomRight);
}

void WindowView::disc(int cx, int cy, int r, Shade shade) { rounded(cx - r, cy - r, cx + r, cy + r, r, shade); }

}  // namespace artwork
