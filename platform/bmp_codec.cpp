#include "platform/bmp_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace {

// biCompression values.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;
constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kOs2InfoHeaderBytes = 64;
// Headers from BITMAPV2INFOHEADER on carry the red, green and blue masks.
constexpr std::uint32_t kHeaderWithMasksBytes = 52;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

std::int64_t rowBytes(std::int64_t width, std::int64_t bpp) { return (width * bpp + 31) / 32 * 4; }

// Colour table as blue, green, red. Entries the file does not define stay
// black, so an index beyond the palette paints black instead of reading past it.
using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::array<std::uint8_t, 256> scale{};  // field value -> 8 bits, for fields of up to 8 bits

  std::uint8_t read(std::uint32_t pixel) const {
    const std::uint32_t field = (pixel & mask) >> shift;
    return bits <= 8 ? scale[field] : static_cast<std::uint8_t>(field >> (bits - 8));
  }
};

// False for a mask whose bits are not contiguous. A zero mask reads as 0.
bool makeChannel(std::uint32_t mask, Channel& channel) {
  channel = Channel{};
  if (mask == 0) return true;
  channel.mask = mask;
  channel.shift = std::countr_zero(mask);
  const std::uint32_t field = mask >> channel.shift;
  if ((field & (field + 1)) != 0) return false;
  channel.bits = std::popcount(field);
  if (channel.bits <= 8) {
    for (std::uint32_t v = 0; v <= field; ++v)
      channel.scale[v] = static_cast<std::uint8_t>((v * 255 + field / 2) / field);
  }
  return true;
}

struct BmpHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown says the row order
  bool topDown = false;
  std::uint32_t bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t masks[3] = {};  // red, green, blue
  std::uint64_t headerEnd = 0;  // first byte after the headers and any mask words
  std::uint64_t paletteEntries = 0;
  std::uint32_t paletteEntryBytes = 4;
};

// Mask words after a plain info header: three, or four for ALPHABITFIELDS.
constexpr std::uint64_t kMaxMaskBytes = 16;
constexpr std::uint64_t kMaxPaletteBytes = 256 * 4;

// How many leading bytes hold everything readHeader and the palette can
// touch, given the info header's size field: the headers, the mask words and
// the largest palette.
std::uint64_t headBytes(std::uint32_t infoBytes) {
  return kFileHeaderBytes + std::uint64_t{infoBytes} + kMaxMaskBytes + kMaxPaletteBytes;
}

// Reads the headers of a file of `size` bytes from `head`, which holds its
// first min(size, headBytes(...)) bytes.
ImageStatus readHeader(std::span<const std::uint8_t> head, std::uint64_t size, BmpHeader& h) {
  const std::uint8_t* p = head.data();
  if (size < kFileHeaderBytes + 4) return ImageStatus::kMalformed;
  const std::uint32_t infoBytes = le32(p + kFileHeaderBytes);
  if (infoBytes < kCoreHeaderBytes || infoBytes > size - kFileHeaderBytes) return ImageStatus::kMalformed;
  const std::uint8_t* info = p + kFileHeaderBytes;
  std::uint32_t coloursUsed = 0;
  if (infoBytes == kCoreHeaderBytes) {
    h.width = le16(info + 4);
    h.height = le16(info + 6);
    h.bpp = le16(info + 10);
    h.paletteEntryBytes = 3;
    h.headerEnd = kFileHeaderBytes + infoBytes;
    if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 24) return ImageStatus::kUnsupported;
  } else {
    // Short OS/2 headers (16 to 39 bytes) are not decoded.
    if (infoBytes < kInfoHeaderBytes) return ImageStatus::kUnsupported;
    h.width = static_cast<std::int32_t>(le32(info + 4));
    const std::int64_t height = static_cast<std::int32_t>(le32(info + 8));
    h.topDown = height < 0;
    h.height = height < 0 ? -height : height;  // 64 bits: the lowest int32 negates safely
    h.bpp = le16(info + 14);
    h.compression = le32(info + 16);
    coloursUsed = le32(info + 32);
    h.headerEnd = kFileHeaderBytes + infoBytes;
    // In the 64-byte OS/2 header 3 and 4 mean Huffman and RLE24.
    if (infoBytes == kOs2InfoHeaderBytes && h.compression == kBiBitfields) return ImageStatus::kUnsupported;
    if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
      if (infoBytes >= kHeaderWithMasksBytes) {
        for (int c = 0; c < 3; ++c) h.masks[c] = le32(info + 40 + 4 * c);
      } else {
        // The masks follow a plain info header (a fourth, alpha, for ALPHABITFIELDS).
        const std::uint64_t maskBytes = h.compression == kBiAlphaBitfields ? 16 : 12;
        if (h.headerEnd + maskBytes > size) return ImageStatus::kMalformed;
        for (int c = 0; c < 3; ++c) h.masks[c] = le32(p + h.headerEnd + 4 * c);
        h.headerEnd += maskBytes;
      }
    }
  }

  switch (h.compression) {
    case kBiRgb:
      if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32)
        return ImageStatus::kUnsupported;
      break;
    case kBiRle8:
      if (h.bpp != 8) return ImageStatus::kUnsupported;
      break;
    case kBiRle4:
      if (h.bpp != 4) return ImageStatus::kUnsupported;
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h.bpp != 16 && h.bpp != 32) return ImageStatus::kUnsupported;
      break;
    default:  // embedded JPEG or PNG, OS/2 compressions
      return ImageStatus::kUnsupported;
  }
  if (h.compression == kBiRgb && h.bpp == 16) {
    h.masks[0] = 0x7C00;
    h.masks[1] = 0x03E0;
    h.masks[2] = 0x001F;
  } else if (h.compression == kBiRgb && h.bpp == 32) {
    h.masks[0] = 0x00FF0000;
    h.masks[1] = 0x0000FF00;
    h.masks[2] = 0x000000FF;
  }

  if (h.width <= 0 || h.height <= 0) return ImageStatus::kMalformed;
  if (h.width > kMaxImageSide || h.height > kMaxImageSide || h.width * h.height > kMaxImagePixels)
    return ImageStatus::kTooLarge;

  if (h.bpp <= 8) {
    const std::uint64_t full = std::uint64_t{1} << h.bpp;
    h.paletteEntries = coloursUsed == 0 ? full : std::min<std::uint64_t>(coloursUsed, full);
  } else {
    // A palette beside true-colour pixels only hints at display colours; it is
    // skipped, but it still decides where the pixels start.
    h.paletteEntries = coloursUsed;
  }
  return ImageStatus::kOk;
}

// Writes `count` palette pixels of a row, starting at column x; nothing past
// the row end.
void putIndexes(std::uint8_t* row, std::int64_t width, std::int64_t x, std::int64_t count, const Palette& palette,
                std::uint8_t first, std::uint8_t second) {
  if (x >= width) return;
  const std::int64_t end = std::min(width, x + count);
  std::uint8_t* d = row + x * 3;
  for (std::int64_t i = x; i < end; ++i, d += 3) {
    const auto& c = palette[((i - x) & 1) == 0 ? first : second];
    d[0] = c[0];
    d[1] = c[1];
    d[2] = c[2];
  }
}

// Decodes RLE8 or RLE4 data. Pixels the stream skips (end of line, delta, an
// early end of bitmap) stay black. Runs that pass the row end are cut there,
// and a delta past the last row ends the picture. Data that ends before the
// end-of-bitmap code and before the last row is full is truncated.
ImageStatus decodeRle(const std::uint8_t* data, std::size_t size, bool rle4, const BmpHeader& h, const Palette& palette,
                      CImage& image) {
  std::uint8_t* top = image.GetBits();
  const std::int32_t pitch = image.GetPitch();
  const auto rowAt = [&](std::int64_t stored) { return top + (h.topDown ? stored : h.height - 1 - stored) * pitch; };
  std::int64_t x = 0;
  std::int64_t row = 0;
  std::size_t pos = 0;
  while (row < h.height) {
    if (size - pos < 2) return row == h.height - 1 && x >= h.width ? ImageStatus::kOk : ImageStatus::kMalformed;
    const std::uint8_t count = data[pos];
    const std::uint8_t code = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // An encoded run: one index repeated, or for RLE4 two nibbles alternating.
      const std::uint8_t first = rle4 ? static_cast<std::uint8_t>(code >> 4) : code;
      const std::uint8_t second = rle4 ? static_cast<std::uint8_t>(code & 0x0F) : code;
      putIndexes(rowAt(row), h.width, x, count, palette, first, second);
      x += count;
      continue;
    }
    switch (code) {
      case 0:  // end of line
        x = 0;
        ++row;
        break;
      case 1:  // end of bitmap
        return ImageStatus::kOk;
      case 2:  // delta: move right and down
        if (size - pos < 2) return ImageStatus::kMalformed;
        x += data[pos];
        row += data[pos + 1];
        pos += 2;
        break;
      default: {
        // An absolute run of `code` indexes, padded to a 16-bit boundary.
        const std::size_t dataBytes = rle4 ? (code + 1u) / 2u : code;
        if (size - pos < dataBytes) return ImageStatus::kMalformed;
        std::uint8_t* out = rowAt(row);
        for (std::int64_t i = 0; i < code && x + i < h.width; ++i) {
          const std::uint8_t b = data[pos + static_cast<std::size_t>(rle4 ? i / 2 : i)];
          const std::uint8_t index = rle4 ? ((i & 1) == 0 ? b >> 4 : b & 0x0F) : b;
          std::uint8_t* d = out + (x + i) * 3;
          d[0] = palette[index][0];
          d[1] = palette[index][1];
          d[2] = palette[index][2];
        }
        x += code;
        pos += std::min(size - pos, (dataBytes + 1) & ~std::size_t{1});
        break;
      }
    }
  }
  return ImageStatus::kOk;
}

// Decodes `count` uncompressed rows, from stored row `first` on, out of
// `data` (which starts at row `first`); the caller has checked that they are
// all there. The image's bytes start out undefined, so every pixel and the
// row padding (left zero, as the platform keeps it) are written.
void decodeRows(const std::uint8_t* data, std::int64_t first, std::int64_t count, const BmpHeader& h,
                const Palette& palette, const Channel* channels, CImage& image) {
  const std::int64_t stride = rowBytes(h.width, h.bpp);
  std::uint8_t* top = image.GetBits();
  const std::int32_t pitch = image.GetPitch();
  const std::size_t pixelBytes = static_cast<std::size_t>(h.width) * 3;
  const std::size_t padding = static_cast<std::size_t>(-pitch) - pixelBytes;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t stored = first + i;
    const std::uint8_t* s = data + i * stride;
    std::uint8_t* d = top + (h.topDown ? stored : h.height - 1 - stored) * pitch;
    std::memset(d + pixelBytes, 0, padding);
    switch (h.bpp) {
      case 1:
      case 4:
      case 8: {
        const std::uint32_t perByte = 8 / h.bpp;
        const std::uint32_t mask = (1u << h.bpp) - 1;
        for (std::int64_t x = 0; x < h.width; ++x, d += 3) {
          const std::uint32_t shift = 8 - h.bpp * (1 + static_cast<std::uint32_t>(x % perByte));
          const auto& c = palette[(s[x / perByte] >> shift) & mask];
          d[0] = c[0];
          d[1] = c[1];
          d[2] = c[2];
        }
        break;
      }
      case 24:
        std::memcpy(d, s, pixelBytes);
        break;
      case 16:
      case 32: {
        const bool wide = h.bpp == 32;
        for (std::int64_t x = 0; x < h.width; ++x, d += 3) {
          const std::uint32_t v = wide ? le32(s + x * 4) : le16(s + x * 2);
          d[0] = channels[2].read(v);
          d[1] = channels[1].read(v);
          d[2] = channels[0].read(v);
        }
        break;
      }
      default:
        // readHeader admits no other depth; keep the row defined anyway.
        std::memset(d, 0, pixelBytes);
        break;
    }
  }
}

// Rows converted per piece of a file read through a source: enough to make
// the read calls cheap, little enough to stay in the cache.
constexpr std::int64_t kPieceBytes = std::int64_t{1} << 20;

// A file whose bytes are all in memory.
class MemoryInput {
 public:
  explicit MemoryInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const { return bytes_.size(); }
  std::span<const std::uint8_t> head() const { return bytes_; }
  // `count` bytes at `offset`, which the caller has checked lie in the file.
  const std::uint8_t* view(std::uint64_t offset, std::size_t) { return bytes_.data() + offset; }
  bool copy(std::uint64_t offset, std::size_t count, std::uint8_t* to) {
    std::memcpy(to, bytes_.data() + offset, count);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// A file read through a BmpSource: its head first, later pieces into one
// reused buffer. Buffers come from new (std::nothrow): a header that claims a
// huge size must give a status, not an exception.
class SourceInput {
 public:
  SourceInput(BmpSource& source, std::uint64_t size) : source_(source), size_(size) {}
  std::uint64_t size() const { return size_; }
  std::span<const std::uint8_t> head() const { return {head_.get(), headBytes_}; }

  // Reads the head: the first bytes, up to what the info header's size says
  // the headers and palette may take.
  ImageStatus readHead() {
    std::uint8_t start[kFileHeaderBytes + 4];
    const std::size_t first = static_cast<std::size_t>(std::min<std::uint64_t>(size_, sizeof start));
    if (!source_.read(0, {start, first})) return ImageStatus::kCannotOpen;
    headBytes_ = first == sizeof start
                     ? static_cast<std::size_t>(std::min(size_, headBytes(le32(start + kFileHeaderBytes))))
                     : first;
    head_.reset(new (std::nothrow) std::uint8_t[headBytes_ == 0 ? 1 : headBytes_]);
    if (!head_) return ImageStatus::kTooLarge;
    std::memcpy(head_.get(), start, first);
    if (!source_.read(first, {head_.get() + first, headBytes_ - first})) return ImageStatus::kCannotOpen;
    return ImageStatus::kOk;
  }
  // `count` bytes at `offset`, read into the buffer; null when the read (or
  // the buffer) fails.
  const std::uint8_t* view(std::uint64_t offset, std::size_t count) {
    if (count > capacity_) {
      piece_.reset(new (std::nothrow) std::uint8_t[count]);  // not cleared: read next
      capacity_ = piece_ ? count : 0;
      if (!piece_) return nullptr;
    }
    return source_.read(offset, {piece_.get(), count}) ? piece_.get() : nullptr;
  }
  bool copy(std::uint64_t offset, std::size_t count, std::uint8_t* to) { return source_.read(offset, {to, count}); }

 private:
  BmpSource& source_;
  std::uint64_t size_;
  std::unique_ptr<std::uint8_t[]> head_;
  std::size_t headBytes_ = 0;
  std::unique_ptr<std::uint8_t[]> piece_;
  std::size_t capacity_ = 0;
};

// The decoder behind both entry points. `in` gives the file's size, its head
// and the bytes after it (see MemoryInput).
template <typename Input>
ImageStatus decodeFrom(Input& in, CImage& image) {
  image.Destroy();
  const std::span<const std::uint8_t> head = in.head();
  if (!isBmp(head)) return ImageStatus::kUnknownFormat;
  BmpHeader h;
  const std::uint64_t size = in.size();
  if (const ImageStatus status = readHeader(head, size, h); status != ImageStatus::kOk) return status;

  Channel channels[3];
  if (h.bpp == 16 || h.bpp == 32) {
    for (int c = 0; c < 3; ++c) {
      if (!makeChannel(h.masks[c], channels[c])) return ImageStatus::kUnsupported;
    }
  }

  // Honour bfOffBits when it points between the headers and the end of the
  // file; the palette then ends where the pixels begin. Otherwise the pixels
  // follow the declared palette.
  const std::uint64_t offBits = le32(head.data() + 10);
  std::uint64_t dataStart = h.headerEnd + h.paletteEntries * h.paletteEntryBytes;
  std::uint64_t entries = h.paletteEntries;
  if (offBits >= h.headerEnd && offBits < size) {
    dataStart = offBits;
    entries = std::min(entries, (offBits - h.headerEnd) / h.paletteEntryBytes);
  }
  if (h.bpp > 8) entries = 0;
  if (h.headerEnd + entries * h.paletteEntryBytes > size || dataStart >= size) return ImageStatus::kMalformed;

  Palette palette{};
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint8_t* e = head.data() + h.headerEnd + i * h.paletteEntryBytes;
    palette[i] = {e[0], e[1], e[2]};
  }

  const std::uint64_t dataBytes = size - dataStart;
  const std::int64_t pixels = h.width * h.height;
  const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
  const std::int64_t stride = rowBytes(h.width, h.bpp);
  // The last row's padding may be missing from the file.
  const std::uint64_t lastRowBytes = static_cast<std::uint64_t>((h.width * h.bpp + 7) / 8);
  if (rle) {
    // A few bytes of run codes must not conjure up a huge picture.
    if (pixels > kPixelsAlwaysAllowed && static_cast<std::uint64_t>(pixels) / kMaxPixelsPerByte > dataBytes)
      return ImageStatus::kMalformed;
  } else {
    // Every row must be there.
    if (static_cast<std::uint64_t>(stride * (h.height - 1)) + lastRowBytes > dataBytes) return ImageStatus::kMalformed;
  }

  // Run-length data may skip pixels, which stay black: only that buffer is
  // cleared first. Uncompressed rows are all there and overwrite every byte.
  const std::int32_t width = static_cast<std::int32_t>(h.width);
  const std::int32_t height = static_cast<std::int32_t>(h.height);
  if (!(rle ? image.Create(width, height, 24) : image.createUncleared(width, height, 24)))
    return ImageStatus::kTooLarge;
  const auto fail = [&image](ImageStatus status) {
    image.Destroy();
    return status;
  };
  if (rle) {
    const std::uint8_t* data = in.view(dataStart, static_cast<std::size_t>(dataBytes));
    if (data == nullptr) return fail(ImageStatus::kCannotOpen);
    const ImageStatus status =
        decodeRle(data, static_cast<std::size_t>(dataBytes), h.compression == kBiRle4, h, palette, image);
    return status == ImageStatus::kOk ? status : fail(status);
  }

  const std::int32_t pitch = image.GetPitch();
  const std::size_t pixelBytes = static_cast<std::size_t>(h.width) * 3;
  if (h.bpp == 24 && !h.topDown) {
    // The file's rows are laid out as the image keeps them (bottom row first,
    // the same padded stride): one copy, stopping at the last row's last
    // pixel. Every padding is then cleared, since the file's padding bytes
    // may hold anything.
    std::uint8_t* bottom = image.GetBits() + (h.height - 1) * pitch;
    if (!in.copy(dataStart, static_cast<std::size_t>(stride * (h.height - 1)) + pixelBytes, bottom))
      return fail(ImageStatus::kCannotOpen);
    const std::size_t padding = static_cast<std::size_t>(-pitch) - pixelBytes;
    if (padding != 0) {
      for (std::int64_t row = 0; row < h.height; ++row) std::memset(bottom + row * -pitch + pixelBytes, 0, padding);
    }
    return ImageStatus::kOk;
  }
  const std::int64_t rowsPerPiece = std::max<std::int64_t>(1, kPieceBytes / stride);
  for (std::int64_t first = 0; first < h.height; first += rowsPerPiece) {
    const std::int64_t count = std::min(rowsPerPiece, h.height - first);
    const std::uint64_t offset = dataStart + static_cast<std::uint64_t>(first * stride);
    const std::uint64_t bytes = std::min(static_cast<std::uint64_t>(count * stride), size - offset);
    const std::uint8_t* data = in.view(offset, static_cast<std::size_t>(bytes));
    if (data == nullptr) return fail(ImageStatus::kCannotOpen);
    decodeRows(data, first, count, h, palette, channels, image);
  }
  return ImageStatus::kOk;
}

}  // namespace

bool isBmp(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

ImageStatus decodeBmp(std::span<const std::uint8_t> bytes, CImage& image) {
  MemoryInput in(bytes);
  return decodeFrom(in, image);
}

ImageStatus decodeBmp(BmpSource& source, std::uint64_t size, CImage& image) {
  image.Destroy();
  SourceInput in(source, size);
  if (const ImageStatus status = in.readHead(); status != ImageStatus::kOk) return status;
  return decodeFrom(in, image);
}

namespace {

void writeBmpHeader(std::int32_t width, std::int32_t height, std::uint8_t* header) {
  const std::size_t pixelBytes = static_cast<std::size_t>(rowBytes(width, 24)) * static_cast<std::size_t>(height);
  constexpr std::size_t offBits = kFileHeaderBytes + kInfoHeaderBytes;
  std::fill(header, header + offBits, std::uint8_t{0});
  header[0] = 'B';
  header[1] = 'M';
  put32(header + 2, static_cast<std::uint32_t>(offBits + pixelBytes));
  put32(header + 10, static_cast<std::uint32_t>(offBits));
  std::uint8_t* info = header + kFileHeaderBytes;
  put32(info, kInfoHeaderBytes);
  put32(info + 4, static_cast<std::uint32_t>(width));
  put32(info + 8, static_cast<std::uint32_t>(height));  // positive: bottom-up
  put16(info + 12, 1);
  put16(info + 14, 24);
  put32(info + 16, kBiRgb);
  put32(info + 20, static_cast<std::uint32_t>(pixelBytes));
  put32(info + 24, kPixelsPerMetre);
  put32(info + 28, kPixelsPerMetre);
}

}  // namespace

static_assert(kBmpHeaderBytes == kFileHeaderBytes + kInfoHeaderBytes);

bool bmpFileParts(const CImage& image, std::array<std::uint8_t, kBmpHeaderBytes>& header,
                  std::span<const std::uint8_t>& rows) {
  if (image.IsNull() || image.GetBPP() != 24) return false;
  writeBmpHeader(image.GetWidth(), image.GetHeight(), header.data());
  const std::size_t pixelBytes =
      static_cast<std::size_t>(rowBytes(image.GetWidth(), 24)) * static_cast<std::size_t>(image.GetHeight());
  rows = std::span(image.GetBits() + static_cast<std::ptrdiff_t>(image.GetHeight() - 1) * image.GetPitch(), pixelBytes);
  return true;
}

ImageStatus encodeBmp(const CImage& image, std::vector<std::uint8_t>& out) {
  out.clear();
  if (image.IsNull()) return ImageStatus::kMalformed;
  const std::int32_t width = image.GetWidth();
  const std::int32_t height = image.GetHeight();
  const std::size_t stride = static_cast<std::size_t>(rowBytes(width, 24));
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  constexpr std::size_t offBits = kFileHeaderBytes + kInfoHeaderBytes;
  std::uint8_t header[offBits];
  writeBmpHeader(width, height, header);

  // The lowest address holds the bottom row, which a bottom-up file stores first.
  const std::uint8_t* bottom = image.GetBits() + static_cast<std::ptrdiff_t>(height - 1) * image.GetPitch();
  try {
    out.reserve(offBits + pixelBytes);
    out.insert(out.end(), header, header + offBits);
    if (image.GetBPP() == 24) {
      // Same row layout: the whole buffer goes out as it is.
      out.insert(out.end(), bottom, bottom + pixelBytes);
    } else {
      out.resize(offBits + pixelBytes);
      const std::size_t srcStride = static_cast<std::size_t>(-image.GetPitch());
      for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* s = bottom + static_cast<std::size_t>(row) * srcStride;
        std::uint8_t* d = out.data() + offBits + static_cast<std::size_t>(row) * stride;
        for (std::int32_t x = 0; x < width; ++x, s += 4, d += 3) {
          d[0] = s[0];
          d[1] = s[1];
          d[2] = s[2];
        }
      }
    }
  } catch (const std::bad_alloc&) {
    out = {};
    return ImageStatus::kTooLarge;
  }
  return ImageStatus::kOk;
}
