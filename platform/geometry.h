#pragma once

#include <cstdint>

// Colour, point, size and rectangle values as the desktop platform defines
// them. A colour is 0x00BBGGRR: red in the low byte. Rectangles are left, top,
// right, bottom with right and bottom exclusive.

using COLORREF = std::uint32_t;

/// Packs three channels into a colour number (red in the low byte).
constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t GetGValue(COLORREF c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(COLORREF c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

/// True when the point lies inside the rectangle; a point on the right or
/// bottom edge is outside, and an empty or inverted rectangle holds nothing.
constexpr bool PtInRect(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

/// True when the rectangle has no pixel (right <= left or bottom <= top).
constexpr bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

/// The intersection of two rectangles; empty (all zero) when they share no pixel.
RECT IntersectRects(const RECT& a, const RECT& b);

/// True when the rectangle shares at least one pixel with a rectangular region.
/// Both are normalised first (corners given in any order); an empty one shares
/// nothing.
bool RectInRegion(const RECT& region, const RECT& r);
