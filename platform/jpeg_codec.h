#pragma once

#include <cstdint>
#include <span>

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
