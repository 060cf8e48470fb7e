#include "platform/exif.h"

#include <cstring>

namespace {

constexpr std::uint8_t kExifSignature[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::size_t kIfdEntryBytes = 12;

// Reads the TIFF block's integers in its own byte order. Callers check that
// the bytes lie inside the block.
struct TiffReader {
  std::span<const std::uint8_t> block;
  bool littleEndian = true;

  std::uint16_t u16(std::size_t at) const {
    const std::uint8_t* p = block.data() + at;
    return littleEndian ? static_cast<std::uint16_t>(p[0] | (p[1] << 8))
                        : static_cast<std::uint16_t>((p[0] << 8) | p[1]);
  }
  std::uint32_t u32(std::size_t at) const {
    const std::uint32_t a = u16(at);
    const std::uint32_t b = u16(at + 2);
    return littleEndian ? a | (b << 16) : (a << 16) | b;
  }
};

}  // namespace

int readExifOrientation(std::span<const std::uint8_t> app1) {
  if (app1.size() < sizeof kExifSignature || std::memcmp(app1.data(), kExifSignature, sizeof kExifSignature) != 0)
    return 1;
  TiffReader tiff{app1.subspan(sizeof kExifSignature)};
  const std::size_t size = tiff.block.size();
  if (size < 8) return 1;
  if (tiff.block[0] == 'I' && tiff.block[1] == 'I') {
    tiff.littleEndian = true;
  } else if (tiff.block[0] == 'M' && tiff.block[1] == 'M') {
    tiff.littleEndian = false;
  } else {
    return 1;
  }
  if (tiff.u16(2) != kTiffMagic) return 1;
  const std::uint64_t ifd = tiff.u32(4);
  if (ifd > size - 2) return 1;
  const std::uint32_t entries = tiff.u16(static_cast<std::size_t>(ifd));
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint64_t entry = ifd + 2 + std::uint64_t{i} * kIfdEntryBytes;
    if (entry + kIfdEntryBytes > size) break;  // a directory cut short: use what is there
    const std::size_t at = static_cast<std::size_t>(entry);
    if (tiff.u16(at) != kOrientationTag) continue;
    const std::uint16_t type = tiff.u16(at + 2);
    if (tiff.u32(at + 4) < 1) return 1;
    // The value fits in the entry itself; a LONG is not standard but harmless.
    std::uint32_t value = 0;
    if (type == kTypeShort) {
      value = tiff.u16(at + 8);
    } else if (type == kTypeLong) {
      value = tiff.u32(at + 8);
    } else {
      return 1;
    }
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

bool orientImage(const CImage& source, int orientation, CImage& out) {
  out.Destroy();
  if (source.IsNull()) return false;
  if (orientation < 2 || orientation > 8) {
    out = source;
    return true;
  }
  const std::int64_t w = source.GetWidth();
  const std::int64_t h = source.GetHeight();
  const bool swap = orientation >= 5;
  if (!out.Create(static_cast<std::int32_t>(swap ? h : w), static_cast<std::int32_t>(swap ? w : h), source.GetBPP()))
    return false;
  // Source pixel (x, y) goes to (ax*x + bx*y + cx, ay*x + by*y + cy); an axis
  // that runs backwards starts at the output's last column or row.
  struct Mapping {
    std::int64_t ax, bx, ay, by;
  };
  static constexpr Mapping kMappings[9] = {
      {},
      {},
      {-1, 0, 0, 1},   // 2: mirrored left to right
      {-1, 0, 0, -1},  // 3: turned half way
      {1, 0, 0, -1},   // 4: mirrored top to bottom
      {0, 1, 1, 0},    // 5: transposed
      {0, -1, 1, 0},   // 6: turned a quarter clockwise
      {0, -1, -1, 0},  // 7: transversed
      {0, 1, -1, 0},   // 8: turned a quarter anticlockwise
  };
  const Mapping& m = kMappings[orientation];
  const std::int64_t ax = m.ax, bx = m.bx, ay = m.ay, by = m.by;
  const std::int64_t cx = (ax < 0 || bx < 0) ? out.GetWidth() - 1 : 0;
  const std::int64_t cy = (ay < 0 || by < 0) ? out.GetHeight() - 1 : 0;
  const std::int64_t bytes = source.GetBPP() / 8;
  const std::int64_t outPitch = out.GetPitch();
  const std::ptrdiff_t step = static_cast<std::ptrdiff_t>(ax * bytes + ay * outPitch);
  for (std::int64_t y = 0; y < h; ++y) {
    const std::uint8_t* s = source.GetBits() + y * source.GetPitch();
    std::uint8_t* d = out.GetBits() + (bx * y + cx) * bytes + (by * y + cy) * outPitch;
    for (std::int64_t x = 0; x < w; ++x, s += bytes, d += step) std::memcpy(d, s, static_cast<std::size_t>(bytes));
  }
  return true;
}
