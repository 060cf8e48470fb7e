#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/export.h"
#include "engine/xml/xml_value.h"  // the colour texts: ColorToHex, HexToColor
#include "platform/geometry.h"

class CImage;

// Colour arithmetic shared by the whole system. Colours are 0x00BBGGRR; a
// colour text is six lowercase hex digits, red first ("%02x%02x%02x").

/// Each channel + 100, at most 255.
SKINPRESS_API COLORREF AddValue(COLORREF colour);
/// Each channel - 80, at least 0.
SKINPRESS_API COLORREF DelValue(COLORREF colour);
/// A contrasting colour: brighter (AddValue) when the lightness
/// (r + g + b) / 3 is at most 128, darker (DelValue) otherwise.
SKINPRESS_API COLORREF AutoColorConvert(COLORREF colour);
/// The opposite choice of AutoColorConvert.
SKINPRESS_API COLORREF ReverseAutoColorConvert(COLORREF colour);

/// Shades the pixels a class array marks against their own colour, the way
/// a template preview shows its controls: class 1 (white in the class
/// bitmap) takes ReverseAutoColorConvert of the pixel, class 2 (black)
/// AutoColorConvert; every other class leaves it. The `width` x `height`
/// block at (left, top) takes class (i, j) from classes[j * classColumns + i].
/// The block is clipped once to the 24- or 32-bit image and to the array
/// (rows that would read past its end are left); nothing is shaded when
/// `width` exceeds `classColumns`.
SKINPRESS_API void ContrastByClass(CImage* image, std::int32_t left, std::int32_t top, std::int32_t width,
                                   std::int32_t height, std::span<const std::int32_t> classes,
                                   std::int32_t classColumns);

/// Draws a one-pixel outline just outside `rect`, without its four corners,
/// straight into the pixel memory of a 24-bit image. The colour is `colour`
/// when useGivenColour is non-zero, else AutoColorConvert of the image's pixel
/// at (left, top). Pixels outside the image are skipped.
SKINPRESS_API void DrawOutLine(CImage* image, const RECT& rect, std::int32_t useGivenColour, COLORREF colour);
