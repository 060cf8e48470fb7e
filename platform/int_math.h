#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/geometry.h"

// Integer arithmetic shared by the engine and the wizard: products of picture
// sizes pass 32 bits on wide pictures, and layout values come from
// user-editable files, so the arithmetic is done in 64 bits and brought back
// saturated.

/// `v` held inside the 32-bit range: values beyond it become INT32_MIN or
/// INT32_MAX, never a wrapped value.
constexpr std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// a × b / c in 64 bits, saturated. Unlike the desktop call of the same name
/// it truncates towards zero and answers 0 (not -1) when c is 0. The product
/// must fit 64 bits: callers pass 32-bit sizes and positions.
constexpr std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  return c == 0 ? 0 : Saturate32(a * b / c);
}

/// Width of a rectangle; negative when its sides are swapped. Meant for
/// rectangles inside a picture, whose sides are never 2^31 apart.
constexpr std::int32_t RectWidth(const RECT& r) { return r.right - r.left; }
/// Height of a rectangle; negative for a rectangle whose sides are swapped.
constexpr std::int32_t RectHeight(const RECT& r) { return r.bottom - r.top; }
