#pragma once

#include <cstdint>
#include <span>

#include "platform/geometry.h"
#include "platform/image.h"

// JPEG decoding through libjpeg-turbo. Every colour model comes out as a
// 24-bit image (grayscale and CMYK/YCCK are converted), turned upright by the
// EXIF orientation of the file.

/// True when the bytes begin like a JPEG file (SOI followed by a marker).
bool isJpeg(std::span<const std::uint8_t> bytes);

/// Decodes a JPEG file into a new 24-bit image that replaces `image`. A
/// truncated or corrupt file gives an error and leaves `image` empty, even
/// where libjpeg alone would fill the lost part grey; a file that lacks only
/// its end marker loads. A multi-scan file whose scans are out of proportion
/// to its size (see kMaxScanPixelsPerByte) gives kMalformed. The library
/// never ends the process.
ImageStatus decodeJpeg(std::span<const std::uint8_t> bytes, CImage& image);

/// As decodeJpeg, but at the smallest of the DCT scales 1/8, 1/4 and 1/2
/// whose upright picture is still at least `atLeast` on both sides (the
/// whole picture when none is), which costs a fraction of the whole decode:
/// for showing the picture before the whole decode is done. `wholeSize`
/// receives the upright size decodeJpeg gives, from the header; anything that
/// measures the photo must use it, never the reduced image's size. Every
/// check and every scan of decodeJpeg is made, so the same files fail (only
/// the pixel memory is smaller); `wholeSize` is then 0 x 0.
ImageStatus decodeJpegReduced(std::span<const std::uint8_t> bytes, SIZE atLeast, CImage& image, SIZE& wholeSize);
