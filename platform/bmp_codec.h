#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/image.h"

// The BMP file format, read and written from bytes in memory. Reading covers
// the variants the platform decodes: 1/4/8/16/24/32 bits, bottom-up and
// top-down, RLE4/RLE8, bit fields, the info headers up to V5 and the old core
// header. Writing always makes a 24-bit bottom-up file.

/// True when the bytes begin like a BMP file ("BM").
bool isBmp(std::span<const std::uint8_t> bytes);

/// Decodes a BMP file into a new 24-bit image that replaces `image`. Damaged
/// files give an error and leave `image` empty; sizes are checked against the
/// limits of platform/image.h before anything is allocated.
ImageStatus decodeBmp(std::span<const std::uint8_t> bytes, CImage& image);

/// Writes `image` (24 or 32 bits) as a 24-bit bottom-up BMP with a
/// BITMAPINFOHEADER into `out`, replacing its contents. An empty image gives
/// kMalformed and leaves `out` empty.
ImageStatus encodeBmp(const CImage& image, std::vector<std::uint8_t>& out);
