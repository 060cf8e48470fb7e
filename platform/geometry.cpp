#include "platform/geometry.h"

#include <algorithm>
#include <utility>

RECT IntersectRects(const RECT& a, const RECT& b) {
  const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
  if (IsRectEmpty(r)) return RECT{};
  return r;
}

namespace {

RECT normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

}  // namespace

bool RectInRegion(const RECT& region, const RECT& r) {
  // Both are normalised, as the platform does for a region made from a
  // rectangle and for the rectangle tested against it.
  return !IsRectEmpty(IntersectRects(normalised(region), normalised(r)));
}
