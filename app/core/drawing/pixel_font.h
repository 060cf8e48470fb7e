#pragma once

#include <cstdint>
#include <string_view>

#include "platform/geometry.h"
#include "platform/image.h"

// The drawing's own small font: 5 x 7 capitals, digits and a few signs, so
// that names and sample texts come out the same, pixel for pixel, in every
// program that draws a skin (no toolkit, no installed font). Lower-case
// letters are drawn as capitals; any other character as an open box.

inline constexpr std::int32_t kPixelFontWidth = 5;
inline constexpr std::int32_t kPixelFontHeight = 7;
/// From one character's left edge to the next one's.
inline constexpr std::int32_t kPixelFontAdvance = kPixelFontWidth + 1;

/// Fills the rectangle (x, y, w, h), clipped to the image once, row by row.
void FillPixels(CImage& image, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, COLORREF colour);

/// The width `text` takes: characters one pixel apart, none after the last.
std::int32_t PixelTextWidth(std::string_view text);

/// Draws `text` with its top-left corner at (x, y); pixels outside the image
/// are skipped.
void DrawPixelText(CImage& image, std::int32_t x, std::int32_t y, std::string_view text, COLORREF colour);

/// Draws `text` inside `area`: centred vertically, left-aligned two pixels
/// in (or centred with `centred`), cut at the area's right edge by whole
/// characters and never drawn outside the area.
void DrawPixelTextIn(CImage& image, const RECT& area, std::string_view text, COLORREF colour, bool centred = false);
