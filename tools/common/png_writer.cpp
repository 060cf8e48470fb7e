#include "tools/common/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <string_view>

#include "platform/image.h"

namespace {

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

/// Appends one chunk: length, type, data, CRC over type and data.
void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum starts at typeAt, which keeps the length written just before it out of the sum,
  // as PNG demands.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const CImage& image, PngAlpha alpha) {
  const int bpp = image.GetBPP();
  if (image.IsNull() || (bpp != 24 && bpp != 32)) return {};
  const bool keepAlpha = alpha == PngAlpha::kKeep && bpp == 32;
  const auto w = static_cast<std::size_t>(image.GetWidth());
  const auto h = static_cast<std::size_t>(image.GetHeight());
  const std::size_t bytes = static_cast<std::size_t>(bpp / 8);

  // Filter type 0 on every row: the tools write small images, size is no concern.
  std::vector<std::uint8_t> raw;
  raw.reserve(h * (1 + (keepAlpha ? 4 : 3) * w));
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint8_t* row = image.GetBits() + static_cast<std::ptrdiff_t>(y) * image.GetPitch();
    raw.push_back(0);
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint8_t* p = row + x * bytes;
      raw.insert(raw.end(), {p[2], p[1], p[0]});
      if (keepAlpha) raw.push_back(p[3]);
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(w));
  putBigEndian32(header, static_cast<std::uint32_t>(h));
  // 8 bits, RGB (2) or RGBA (6), deflate, no filter set, no interlace.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(keepAlpha ? 6 : 2), 0, 0, 0});
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

bool WritePng(const CImage& image, const std::filesystem::path& path, PngAlpha alpha) {
  const std::vector<std::uint8_t> png = EncodePng(image, alpha);
  if (png.empty()) return false;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  file.close();
  return static_cast<bool>(file);
}
