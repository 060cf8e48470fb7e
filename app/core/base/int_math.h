#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/geometry.h"

// Integer geometry of the wizard's pages: products of picture sizes pass 32
// bits on wide pictures, and layout values come from user-editable files, so
// the arithmetic is done in 64 bits and brought back saturated.

/// `v` held inside the 32-bit range.
inline std::int32_t Saturate32(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

/// a × b / c in 64 bits (truncating), saturated; 0 when c is 0.
inline std::int32_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  return c == 0 ? 0 : Saturate32(a * b / c);
}

inline std::int32_t RectWidth(const RECT& r) { return r.right - r.left; }
inline std::int32_t RectHeight(const RECT& r) { return r.bottom - r.top; }
