#pragma once

#include <cstdint>
#include <span>

#include "platform/image.h"

// The one piece of EXIF the platform honours: the orientation tag (0x0112 in
// IFD0), which tells how a camera's stored pixels must be turned to stand
// upright. Values follow the TIFF standard: 1 upright, 2 mirrored left-right,
// 3 turned 180 degrees, 4 mirrored top-bottom, 5 transposed, 6 needs a quarter
// turn clockwise, 7 transversed, 8 needs a quarter turn anticlockwise.

/// The orientation in a JPEG APP1 payload ("Exif\0\0" and a TIFF block). 1
/// when the payload is not EXIF, has no orientation tag, or any offset in it
/// points outside the payload.
int readExifOrientation(std::span<const std::uint8_t> app1);

/// Makes `out` the upright version of `source` (24 or 32 bits) for an
/// orientation 1-8; 5 to 8 swap width and height. Other values copy. Returns
/// false, leaving `out` empty, when the image cannot be created.
bool orientImage(const CImage& source, int orientation, CImage& out);
