#include "platform/bmp_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::setPixelAt;

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v);
  put16(b, at + 2, v >> 16);
}

// The fields of a BMP file the tests vary. Pixel data is given raw.
struct BmpFile {
  std::uint32_t headerBytes = 40;  // 12 core, 40 info, 108 V4, 124 V5
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top-down
  std::uint16_t bpp = 24;
  std::uint32_t compression = 0;
  std::uint32_t coloursUsed = 0;
  std::vector<std::uint32_t> masks;  // red, green, blue: inside a V4/V5 header, else after the header
  std::vector<COLORREF> palette;
  Bytes pixels;
  std::int64_t offBits = -1;  // -1: right after the palette
};

// A tiny BMP writer, independent of the codec under test.
Bytes buildBmp(const BmpFile& f) {
  const bool core = f.headerBytes == 12;
  const std::size_t entryBytes = core ? 3 : 4;
  const std::size_t maskBytes = f.headerBytes == 40 ? f.masks.size() * 4 : 0;
  const std::size_t paletteAt = 14 + f.headerBytes + maskBytes;
  const std::size_t dataAt = paletteAt + f.palette.size() * entryBytes;
  Bytes b(dataAt, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 10, static_cast<std::uint32_t>(f.offBits < 0 ? dataAt : f.offBits));
  put32(b, 14, f.headerBytes);
  if (core) {
    put16(b, 18, static_cast<std::uint32_t>(f.width));
    put16(b, 20, static_cast<std::uint32_t>(f.height));
    put16(b, 22, 1);
    put16(b, 24, f.bpp);
  } else {
    put32(b, 18, static_cast<std::uint32_t>(f.width));
    put32(b, 22, static_cast<std::uint32_t>(f.height));
    put16(b, 26, 1);
    put16(b, 28, f.bpp);
    put32(b, 30, f.compression);
    put32(b, 34, static_cast<std::uint32_t>(f.pixels.size()));
    put32(b, 46, f.coloursUsed);
    // Masks follow a 40-byte header and sit inside a V4/V5 one: offset 54 either way.
    for (std::size_t i = 0; i < f.masks.size(); ++i) put32(b, 54 + 4 * i, f.masks[i]);
  }
  for (std::size_t i = 0; i < f.palette.size(); ++i) {
    std::uint8_t* e = b.data() + paletteAt + i * entryBytes;
    e[0] = GetBValue(f.palette[i]);
    e[1] = GetGValue(f.palette[i]);
    e[2] = GetRValue(f.palette[i]);
  }
  b.insert(b.end(), f.pixels.begin(), f.pixels.end());
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  return b;
}

// Packs rows the way a BMP stores them: words of padding, bottom row first
// unless top-down; `value` gives each pixel's bits (an index, or a packed
// colour read little-endian).
Bytes packRows(std::int32_t width, std::int32_t height, std::uint16_t bpp, bool topDown,
               const std::function<std::uint32_t(std::int32_t, std::int32_t)>& value) {
  const std::size_t stride = (static_cast<std::size_t>(width) * bpp + 31) / 32 * 4;
  Bytes out(stride * static_cast<std::size_t>(height), 0);
  for (std::int32_t row = 0; row < height; ++row) {
    const std::int32_t y = topDown ? row : height - 1 - row;
    std::uint8_t* r = out.data() + static_cast<std::size_t>(row) * stride;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bpp < 8) {
        const std::size_t bit = static_cast<std::size_t>(x) * bpp;
        r[bit / 8] |= static_cast<std::uint8_t>(v << (8 - bpp - bit % 8));
      } else {
        for (std::size_t k = 0; k < bpp / 8u; ++k)
          r[static_cast<std::size_t>(x) * (bpp / 8) + k] = static_cast<std::uint8_t>(v >> (8 * k));
      }
    }
  }
  return out;
}

// The picture every variant encodes: 5 x 3 (odd, so rows need padding) in
// four colours that every channel depth represents exactly.
constexpr std::int32_t kW = 5;
constexpr std::int32_t kH = 3;
const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
std::uint32_t indexAt(std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + 2 * y) % 4; }

CImage expectedPicture(std::uint32_t colours) {
  CImage image = makeImage(kW, kH);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x) setPixelAt(image, x, y, kColours[indexAt(x, y) % colours]);
  return image;
}

// A colour packed with the given masks (each channel's full value fills its mask).
std::uint32_t packMasked(COLORREF c, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (GetRValue(c) ? r : 0) | (GetGValue(c) ? g : 0) | (GetBValue(c) ? b : 0);
}

struct Variant {
  const char* name;
  std::uint32_t headerBytes;
  std::uint16_t bpp;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;  // for 16/32 bits: how the pixel is packed
  std::uint32_t colours;             // colours of the picture: 2 for 1-bit
  bool topDown;
};

BmpFile variantFile(const Variant& v) {
  BmpFile f;
  f.headerBytes = v.headerBytes;
  f.width = kW;
  f.height = v.topDown ? -kH : kH;
  f.bpp = v.bpp;
  f.compression = v.compression;
  if (v.compression == 3) f.masks = v.masks;
  if (v.headerBytes >= 108 && f.masks.empty()) f.masks = {0, 0, 0};  // ignored for BI_RGB
  if (v.bpp <= 8) {
    f.palette.assign(kColours, kColours + v.colours);
    f.coloursUsed = v.bpp == 1 || v.headerBytes == 12 ? 0 : v.colours;
    if (v.headerBytes == 12) f.palette.resize(std::size_t{1} << v.bpp);  // core palettes are always full
  }
  f.pixels = packRows(kW, kH, v.bpp, v.topDown, [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
    const COLORREF c = kColours[indexAt(x, y) % v.colours];
    if (v.bpp <= 8) return indexAt(x, y) % v.colours;
    if (v.bpp == 24) return RGB(GetBValue(c), GetGValue(c), GetRValue(c));  // bytes blue, green, red
    return packMasked(c, v.masks[0], v.masks[1], v.masks[2]);
  });
  return f;
}

const std::vector<std::uint32_t> k555 = {0x7C00, 0x03E0, 0x001F};
const std::vector<std::uint32_t> k888 = {0xFF0000, 0x00FF00, 0x0000FF};

// Every variant of the 5 x 3 picture the decoder reads.
std::vector<Variant> allVariants() {
  return {
      {"core 1-bit", 12, 1, 0, {}, 2, false},
      {"core 4-bit", 12, 4, 0, {}, 4, false},
      {"core 8-bit", 12, 8, 0, {}, 4, false},
      {"core 24-bit", 12, 24, 0, {}, 4, false},
      {"1-bit", 40, 1, 0, {}, 2, false},
      {"4-bit, 4 colours used", 40, 4, 0, {}, 4, false},
      {"8-bit, 4 colours used", 40, 8, 0, {}, 4, false},
      {"16-bit 5-5-5", 40, 16, 0, k555, 4, false},
      {"24-bit", 40, 24, 0, {}, 4, false},
      {"32-bit", 40, 32, 0, k888, 4, false},
      {"16-bit fields 5-6-5", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 4, false},
      {"16-bit fields 4-4-4", 40, 16, 3, {0x0F00, 0x00F0, 0x000F}, 4, false},
      {"32-bit fields 10-10-10", 40, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, 4, false},
      {"32-bit fields, high bytes", 40, 32, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}, 4, false},
      {"32-bit fields in a V4 header", 108, 32, 3, {0x0000FF00, 0x00FF0000, 0xFF000000}, 4, false},
      {"16-bit fields 1-bit red in a V5 header", 124, 16, 3, {0x8000, 0x7C00, 0x001F}, 4, false},
      {"24-bit with a V4 header", 108, 24, 0, {}, 4, false},
      {"8-bit with a V5 header", 124, 8, 0, {}, 4, false},
      {"top-down 1-bit", 40, 1, 0, {}, 2, true},
      {"top-down 4-bit", 40, 4, 0, {}, 4, true},
      {"top-down 8-bit", 40, 8, 0, {}, 4, true},
      {"top-down 16-bit", 40, 16, 0, k555, 4, true},
      {"top-down 24-bit", 40, 24, 0, {}, 4, true},
      {"top-down 32-bit fields", 40, 32, 3, k888, 4, true},
  };
}

TEST(BmpDecode, EveryVariantGivesTheSamePixels) {
  for (const Variant& v : allVariants()) {
    const Bytes file = buildBmp(variantFile(v));
    CImage image;
    ASSERT_EQ(decodeBmp(file, image), ImageStatus::kOk) << v.name;
    EXPECT_EQ(image.GetBPP(), 24) << v.name;
    EXPECT_TRUE(imagesEqual(expectedPicture(v.colours), image)) << v.name;
  }
}

TEST(BmpDecode, FieldsNarrowerThanEightBitsScaleToTheFullRange) {
  // A 5-bit red of 16 is 16/31 of full: 132; 6-bit green 1 is 1/63: 4.
  BmpFile f;
  f.width = 1;
  f.height = 1;
  f.bpp = 16;
  f.compression = 3;
  f.masks = {0xF800, 0x07E0, 0x001F};
  f.pixels = {static_cast<std::uint8_t>((1 << 5) | 31), static_cast<std::uint8_t>(16 << 3), 0, 0};
  CImage image;
  ASSERT_EQ(decodeBmp(buildBmp(f), image), ImageStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(132, 4, 255));
}

TEST(BmpDecode, PaletteIndexBeyondThePaletteIsBlack) {
  BmpFile f;
  f.width = 4;
  f.height = 1;
  f.bpp = 8;
  f.coloursUsed = 2;
  f.palette = {RGB(1, 2, 3), RGB(4, 5, 6)};
  f.pixels = {0, 1, 2, 255};
  CImage image;
  ASSERT_EQ(decodeBmp(buildBmp(f), image), ImageStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(4, 5, 6));
  EXPECT_EQ(image.GetPixel(2, 0), 0u);
  EXPECT_EQ(image.GetPixel(3, 0), 0u);
}

TEST(BmpDecode, PixelOffset) {
  const Variant eightBit{"8-bit", 40, 8, 0, {}, 4, false};
  const BmpFile base = variantFile(eightBit);
  const std::size_t paletteAt = 54;
  const std::size_t dataAt = paletteAt + 4 * 4;
  struct Case {
    const char* what;
    std::int64_t offBits;
    std::size_t gap;  // bytes inserted between palette and pixels
  };
  const Case cases[] = {
      {"after the palette", static_cast<std::int64_t>(dataAt), 0},
      {"gap honoured", static_cast<std::int64_t>(dataAt + 6), 6},
      {"beyond the file: the pixels follow the palette", 1'000'000, 0},
      {"inside the headers: the pixels follow the palette", 20, 0},
      {"zero", 0, 0},
  };
  for (const Case& c : cases) {
    BmpFile f = base;
    f.offBits = c.offBits;
    f.pixels.insert(f.pixels.begin(), c.gap, 0xEE);
    CImage image;
    ASSERT_EQ(decodeBmp(buildBmp(f), image), ImageStatus::kOk) << c.what;
    EXPECT_TRUE(imagesEqual(expectedPicture(4), image)) << c.what;
  }
  // Pixels that begin inside the declared palette cut the palette short: the
  // entries they overlap are not colours.
  BmpFile f;
  f.width = 2;
  f.height = 1;
  f.bpp = 8;
  f.coloursUsed = 3;
  f.palette = {RGB(1, 1, 1), RGB(2, 2, 2)};  // only two written, the pixels follow
  f.pixels = {1, 0, 0, 0};
  f.offBits = static_cast<std::int64_t>(paletteAt + 8);
  CImage image;
  ASSERT_EQ(decodeBmp(buildBmp(f), image), ImageStatus::kOk);
  EXPECT_EQ(image.GetPixel(0, 0), RGB(2, 2, 2));
  EXPECT_EQ(image.GetPixel(1, 0), RGB(1, 1, 1));
}

TEST(BmpDecode, MissingPaddingOfTheLastRowIsTolerated) {
  BmpFile f = variantFile({"24-bit", 40, 24, 0, {}, 4, false});
  f.pixels.resize(f.pixels.size() - 1);  // each row is 15 bytes plus 1 of padding
  CImage image;
  ASSERT_EQ(decodeBmp(buildBmp(f), image), ImageStatus::kOk);
  EXPECT_TRUE(imagesEqual(expectedPicture(4), image));
}

// --- RLE --------------------------------------------------------------------

BmpFile rleFile(std::uint16_t bpp, std::int32_t width, std::int32_t height, Bytes data) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.bpp = bpp;
  f.compression = bpp == 8 ? 1 : 2;
  f.palette = {RGB(9, 9, 9), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  f.coloursUsed = 4;
  f.pixels = std::move(data);
  return f;
}

constexpr COLORREF kR = RGB(255, 0, 0), kG = RGB(0, 255, 0), kB = RGB(0, 0, 255), kZ = RGB(9, 9, 9);

// Rows given top first; 0 marks a pixel the stream skips (stays black).
CImage picture(std::int32_t width, const std::vector<std::vector<COLORREF>>& rows) {
  CImage image = makeImage(width, static_cast<std::int32_t>(rows.size()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x)
      setPixelAt(image, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), rows[y][x]);
  return image;
}

TEST(BmpRle, EscapesRunsAndDeltas) {
  struct Case {
    const char* what;
    std::uint16_t bpp;
    std::int32_t height;  // negative: top-down
    Bytes data;
    CImage expected;
  };
  const Case cases[] = {
      {"RLE8 run, absolute run with padding, end of line, delta, end of bitmap",
       8,
       3,
       {3, 1, 0, 3, 2, 3, 0, 0,  // bottom row: 3 red, then absolute g b z + pad byte
        0, 0,                    // end of line
        0, 2, 2, 1,              // delta: right 2, up 1 (to the top row)
        2, 3, 0, 1},             // 2 blue, end of bitmap
       picture(6, {{0, 0, kB, kB, 0, 0}, {0, 0, 0, 0, 0, 0}, {kR, kR, kR, kG, kB, kZ}})},
      {"RLE8 runs past the row end are cut there",
       8,
       2,
       {4, 1, 9, 2, 0, 0,               // bottom: 4 red, 9 green of which 2 fit
        0, 7, 3, 3, 3, 3, 3, 3, 3, 0},  // top: absolute run of 7 (6 fit); a full last row needs no end code
       picture(6, {{kB, kB, kB, kB, kB, kB}, {kR, kR, kR, kR, kG, kG}})},
      {"RLE8 delta past the last row ends the picture",
       8,
       2,
       {2, 2, 0, 2, 0, 9, 1, 1},
       picture(3, {{0, 0, 0}, {kG, kG, 0}})},
      {"RLE8 end of line on the last row completes it", 8, 1, {1, 3, 0, 0}, picture(2, {{kB, 0}})},
      {"RLE4 run alternates nibbles, absolute run of 5 nibbles padded to 4 bytes",
       4,
       2,
       {5, 0x12, 0, 0,                     // bottom: r g r g r
        0, 5, 0x32, 0x10, 0x30, 0, 0, 1},  // top: absolute b g r z b, end of bitmap
       picture(5, {{kB, kG, kR, kZ, kB}, {kR, kG, kR, kG, kR}})},
      {"RLE4 top-down stream", 4, -2, {2, 0x33, 0, 0, 3, 0x21, 0, 1}, picture(3, {{kB, kB, 0}, {kG, kR, kG}})},
  };
  for (const Case& c : cases) {
    const Bytes file = buildBmp(rleFile(c.bpp, c.expected.GetWidth(), c.height, c.data));
    CImage image;
    ASSERT_EQ(decodeBmp(file, image), ImageStatus::kOk) << c.what;
    EXPECT_TRUE(imagesEqual(c.expected, image)) << c.what;
  }
}

// --- Damaged files ----------------------------------------------------------

Bytes plain24(std::int32_t width, std::int32_t height) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.pixels = packRows(width, height, 24, false, [](std::int32_t, std::int32_t) { return 0x123456u; });
  return buildBmp(f);
}

Bytes withHeaderField(Bytes b, std::size_t at, std::uint32_t v) {
  put32(b, at, v);
  return b;
}

TEST(BmpDecode, DamagedFilesGiveAnErrorAndAnEmptyImage) {
  const Bytes good = plain24(3, 2);
  BmpFile bigRle = rleFile(8, 60'000, 1'600, {0, 1});  // 96 megapixels from two bytes
  BmpFile masksMissing;
  masksMissing.width = 1;
  masksMissing.height = 1;
  masksMissing.bpp = 16;
  masksMissing.compression = 3;
  BmpFile paletteCut = rleFile(8, 2, 1, {});
  paletteCut.coloursUsed = 0;  // 256 entries declared, 4 written, nothing follows
  BmpFile scattered;
  scattered.width = 1;
  scattered.height = 1;
  scattered.bpp = 32;
  scattered.compression = 3;
  scattered.masks = {0x00F0F000, 0xFF, 0xFF00};
  scattered.pixels = {0, 0, 0, 0};

  struct Case {
    const char* what;
    Bytes bytes;
    ImageStatus status;
  };
  const Case cases[] = {
      {"only the signature", Bytes{'B', 'M'}, ImageStatus::kMalformed},
      {"file header only", Bytes(good.begin(), good.begin() + 14), ImageStatus::kMalformed},
      {"info header cut", Bytes(good.begin(), good.begin() + 30), ImageStatus::kMalformed},
      {"header size beyond the file", withHeaderField(good, 14, 0xFFFFFFF0u), ImageStatus::kMalformed},
      {"header size 8", withHeaderField(good, 14, 8), ImageStatus::kMalformed},
      {"width 0", withHeaderField(good, 18, 0), ImageStatus::kMalformed},
      {"negative width", withHeaderField(good, 18, static_cast<std::uint32_t>(-3)), ImageStatus::kMalformed},
      {"height 0", withHeaderField(good, 22, 0), ImageStatus::kMalformed},
      {"width times height overflows", withHeaderField(withHeaderField(good, 18, INT_MAX), 22, INT_MAX),
       ImageStatus::kTooLarge},
      {"lowest negative height", withHeaderField(good, 22, 0x80000000u), ImageStatus::kTooLarge},
      {"huge dimensions, tiny file", withHeaderField(withHeaderField(good, 18, 60'000), 22, 1'600),
       ImageStatus::kMalformed},
      {"huge RLE dimensions, two bytes of data", buildBmp(bigRle), ImageStatus::kMalformed},
      {"pixel rows cut", Bytes(good.begin(), good.end() - 9), ImageStatus::kMalformed},
      {"no pixels at all", Bytes(good.begin(), good.begin() + 54), ImageStatus::kMalformed},
      {"palette cut", buildBmp(paletteCut), ImageStatus::kMalformed},
      {"bit-field masks cut", buildBmp(masksMissing), ImageStatus::kMalformed},
      {"scattered mask bits", buildBmp(scattered), ImageStatus::kUnsupported},
      {"embedded JPEG", withHeaderField(good, 30, 4), ImageStatus::kUnsupported},
      {"RLE8 on a 24-bit image", withHeaderField(good, 30, 1), ImageStatus::kUnsupported},
      {"2 bits per pixel",
       [&] {
         Bytes b = good;
         b[28] = 2;
         return b;
       }(),
       ImageStatus::kUnsupported},
      {"short OS/2 header", withHeaderField(good, 14, 16), ImageStatus::kUnsupported},
      {"RLE absolute run cut", buildBmp(rleFile(8, 8, 1, {0, 6, 1, 2})), ImageStatus::kMalformed},
      {"RLE delta cut", buildBmp(rleFile(8, 8, 2, {0, 2, 1})), ImageStatus::kMalformed},
      {"RLE ends before the last row", buildBmp(rleFile(8, 2, 3, {2, 1, 0, 0})), ImageStatus::kMalformed},
      {"RLE with no data", buildBmp(rleFile(8, 2, 3, {})), ImageStatus::kMalformed},
  };
  for (const Case& c : cases) {
    CImage image = makeImage(2, 2);
    EXPECT_EQ(decodeBmp(c.bytes, image), c.status) << c.what;
    EXPECT_TRUE(image.IsNull()) << c.what;
  }
}

// Every cut of a valid file either decodes or fails cleanly; the sanitizer
// build turns any read past the buffer into a failure.
TEST(BmpDecode, EveryTruncationIsSafe) {
  const Variant shapes[] = {
      {"4-bit", 40, 4, 0, {}, 4, false},
      {"16-bit fields", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, 4, false},
      {"core 8-bit", 12, 8, 0, {}, 4, false},
  };
  std::vector<Bytes> files;
  for (const Variant& v : shapes) files.push_back(buildBmp(variantFile(v)));
  files.push_back(buildBmp(rleFile(4, 5, 2, {5, 0x12, 0, 0, 0, 5, 0x32, 0x10, 0x30, 0, 0, 1})));
  for (const Bytes& file : files) {
    for (std::size_t cut = 0; cut < file.size(); ++cut) {
      const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      CImage image;
      const ImageStatus status = decodeBmp(part, image);
      EXPECT_EQ(image.IsNull(), status != ImageStatus::kOk) << cut;
    }
  }
}

TEST(BmpDecode, MalformedSampleFilesAreRefused) {
  const std::filesystem::path folder = std::filesystem::path(SKINPRESS_TEST_DATA) / "malformed";
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("image_", 0) != 0) continue;
    ++seen;
    CImage image;
    EXPECT_NE(image.Load(entry.path()), ImageStatus::kOk) << name;
    EXPECT_TRUE(image.IsNull()) << name;
  }
  EXPECT_GT(seen, 0) << "no image samples in " << folder;
}

// --- Reading through a source ----------------------------------------------

// A file in memory served through the source interface, which records every
// read. Reads past `readable` bytes fail, as those of a file that has shrunk
// since its size was taken.
class RecordingSource : public BmpSource {
 public:
  struct Read {
    std::uint64_t offset;
    std::size_t size;
    const std::uint8_t* to;
  };

  explicit RecordingSource(const Bytes& file, std::uint64_t readable = UINT64_MAX)
      : file_(file), readable_(std::min<std::uint64_t>(readable, file.size())) {}
  bool read(std::uint64_t offset, std::span<std::uint8_t> to) override {
    reads.push_back({offset, to.size(), to.data()});
    if (offset > readable_ || to.size() > readable_ - offset) return false;
    if (!to.empty()) std::memcpy(to.data(), file_.data() + offset, to.size());
    return true;
  }

  std::vector<Read> reads;

 private:
  const Bytes& file_;
  std::uint64_t readable_;
};

// Files for the source reader: a 24-bit bottom-up one (read straight into the
// image), a top-down 24-bit one and an 8-bit one large enough for several
// pieces (converted piece by piece), and a 4-bit run-length one (read whole).
// Rows have padding, which the file's last row may lack.
std::vector<Bytes> sourceFiles() {
  const auto colour = [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x * 7 + y * 13); };
  BmpFile straight;
  straight.width = 301;
  straight.height = 200;
  straight.pixels = packRows(301, 200, 24, false, colour);
  BmpFile topDown = straight;
  topDown.height = -200;
  topDown.pixels = packRows(301, 200, 24, true, colour);
  // 8-bit rows of 1204 bytes: 870 rows a piece.
  BmpFile paletted;
  paletted.width = 1201;
  paletted.height = 1000;
  paletted.bpp = 8;
  for (int i = 0; i < 256; ++i) paletted.palette.push_back(RGB(i, 255 - i, static_cast<std::uint8_t>(i * 3)));
  paletted.pixels = packRows(1201, 1000, 8, false,
                             [](std::int32_t x, std::int32_t y) { return static_cast<std::uint32_t>(x + y) & 0xFF; });
  Bytes runs;
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 301; x += 100) runs.insert(runs.end(), {100, static_cast<std::uint8_t>(x + y)});
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  return {buildBmp(straight), buildBmp(topDown), buildBmp(paletted), buildBmp(rleFile(4, 301, 200, runs))};
}

TEST(BmpSource, DecodesAsFromMemory) {
  // Every variant whole and cut at every byte, and the larger files whole and
  // cut inside their pixels: the same status and the same pixels.
  std::vector<Bytes> files;
  for (const Variant& v : allVariants()) files.push_back(buildBmp(variantFile(v)));
  files.push_back(buildBmp(rleFile(8, 5, 2, {3, 1, 0, 3, 0x11, 0x22, 0x33, 0, 0, 0, 5, 2, 0, 1})));
  for (const Bytes& file : files) {
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
      const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      CImage fromMemory, fromSource;
      RecordingSource source(part);
      const ImageStatus status = decodeBmp(part, fromMemory);
      ASSERT_EQ(decodeBmp(source, part.size(), fromSource), status) << "cut at " << cut << " of " << file.size();
      EXPECT_TRUE(imagesEqual(fromMemory, fromSource)) << "cut at " << cut;
    }
  }
  for (const Bytes& file : sourceFiles()) {
    for (const std::size_t cut : {file.size(), file.size() / 2}) {
      const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      CImage fromMemory, fromSource;
      RecordingSource source(part);
      const ImageStatus status = decodeBmp(part, fromMemory);
      ASSERT_EQ(decodeBmp(source, part.size(), fromSource), status) << "cut at " << cut << " of " << file.size();
      EXPECT_TRUE(imagesEqual(fromMemory, fromSource)) << "cut at " << cut;
    }
  }
}

TEST(BmpSource, PixelsAreReadOnceAndNeverAsAWholeFileCopy) {
  const std::vector<Bytes> files = sourceFiles();
  // The 24-bit bottom-up rows go in one read straight into the image's buffer.
  {
    RecordingSource source(files[0]);
    CImage image;
    ASSERT_EQ(decodeBmp(source, files[0].size(), image), ImageStatus::kOk);
    const RecordingSource::Read& rows = source.reads.back();
    EXPECT_EQ(rows.to, image.GetBits() + static_cast<std::ptrdiff_t>(image.GetHeight() - 1) * image.GetPitch());
    EXPECT_EQ(rows.offset + rows.size, files[0].size() - 1);  // all but the last row's padding
    for (std::size_t i = 0; i + 1 < source.reads.size(); ++i) EXPECT_LT(source.reads[i].size, 2048u) << "head read";
  }
  // Converted rows come in pieces of about 1 MB, in file order, each byte once.
  for (const std::size_t f : {1, 2}) {
    RecordingSource source(files[f]);
    CImage image;
    ASSERT_EQ(decodeBmp(source, files[f].size(), image), ImageStatus::kOk);
    ASSERT_GE(source.reads.size(), f == 2 ? 4u : 3u) << f;  // two head reads, then the pieces
    const std::uint64_t pixelsAt = source.reads[2].offset;  // after the two head reads
    std::uint64_t next = pixelsAt;
    for (std::size_t i = 2; i < source.reads.size(); ++i) {
      EXPECT_EQ(source.reads[i].offset, next) << f;
      EXPECT_LE(source.reads[i].size, std::size_t{1} << 20) << f;
      next += source.reads[i].size;
    }
    EXPECT_EQ(next, files[f].size()) << f;
  }
}

TEST(BmpSource, AFileThatShrinksGivesCannotOpen) {
  // The size was taken when the file was whole; then the reads stop short:
  // in the headers, in the palette, in the pixels, in the last row.
  for (const Bytes& file : sourceFiles()) {
    for (const std::uint64_t readable :
         {std::uint64_t{10}, std::uint64_t{60}, std::uint64_t{file.size() / 2}, std::uint64_t{file.size() - 4}}) {
      RecordingSource source(file, readable);
      CImage image = makeImage(2, 2);
      EXPECT_EQ(decodeBmp(source, file.size(), image), ImageStatus::kCannotOpen) << readable << " of " << file.size();
      EXPECT_TRUE(image.IsNull()) << readable;
    }
  }
}

TEST(BmpEncode, WritesWhatTheDecoderReadsBack) {
  // 32-bit images are written as 24-bit; the fourth byte is dropped.
  CImage image = makeImage(3, 2, 0, 32);
  setPixelAt(image, 2, 1, RGB(10, 20, 30));
  image.GetBits()[3] = 0x77;
  Bytes out;
  ASSERT_EQ(encodeBmp(image, out), ImageStatus::kOk);
  EXPECT_EQ(out[28], 24);
  CImage back;
  ASSERT_EQ(decodeBmp(out, back), ImageStatus::kOk);
  EXPECT_EQ(back.GetPixel(2, 1), RGB(10, 20, 30));
  EXPECT_EQ(back.GetPixel(0, 0), 0u);
}

}  // namespace
