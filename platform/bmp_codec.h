#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image.h"

// The BMP file format, read from bytes in memory or piece by piece from a
// source, and written to bytes in memory. Reading covers the variants the
// platform decodes: 1/4/8/16/24/32 bits, bottom-up and top-down, RLE4/RLE8,
// bit fields, the info headers up to V5 and the old core header. Writing
// always makes a 24-bit bottom-up file.

/// True when the bytes begin like a BMP file ("BM").
bool isBmp(std::span<const std::uint8_t> bytes);

/// Decodes a BMP file into a new 24-bit image that replaces `image`. Damaged
/// files give an error and leave `image` empty; sizes are checked against the
/// limits of platform/image.h before anything is allocated.
ImageStatus decodeBmp(std::span<const std::uint8_t> bytes, CImage& image);

/// The bytes of a BMP file that is not held in memory as a whole (a file on
/// disk): the decoder asks for each piece it needs, once, in file order.
class BmpSource {
 public:
  virtual ~BmpSource() = default;
  /// Fills `to` with the file's bytes from `offset` on. False when not all of
  /// them can be had (a read error, or the file has become shorter).
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> to) = 0;
};

/// As decodeBmp, for a file of `size` bytes read through `source`: the same
/// checks and pixels. The headers come in one small read; the rows of an
/// uncompressed bottom-up 24-bit file go straight into the image, other
/// uncompressed depths pass through a buffer of about 1 MB, and run-length
/// data is read whole (it is smaller than the picture it makes). A read that
/// fails gives kCannotOpen and leaves `image` empty.
ImageStatus decodeBmp(BmpSource& source, std::uint64_t size, CImage& image);

/// Writes `image` (24 or 32 bits) as a 24-bit bottom-up BMP with a
/// BITMAPINFOHEADER into `out`, replacing its contents. An empty image gives
/// kMalformed and leaves `out` empty.
ImageStatus encodeBmp(const CImage& image, std::vector<std::uint8_t>& out);

/// The bytes of a BMP's headers, as encodeBmp writes them.
inline constexpr std::size_t kBmpHeaderBytes = 54;
/// The file encodeBmp writes, without copying the pixels: its headers into
/// `header` and, for a 24-bit image, whose buffer holds the rows exactly as
/// the file does, that buffer as `rows`. False (nothing set) for an empty
/// or 32-bit image, which only encodeBmp writes.
bool bmpFileParts(const CImage& image, std::array<std::uint8_t, kBmpHeaderBytes>& header,
                  std::span<const std::uint8_t>& rows);
