#include "platform/jpeg_codec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <unistd.h>

#include "platform/exif.h"
#include "platform/image.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::describeColour;
using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

using Bytes = std::vector<std::uint8_t>;

// How a test JPEG is made with libjpeg's compressor.
struct JpegRecipe {
  std::int32_t width = 48;
  std::int32_t height = 32;
  J_COLOR_SPACE input = JCS_RGB;       // JCS_RGB, JCS_GRAYSCALE or JCS_CMYK samples
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // JCS_UNKNOWN: libjpeg's default for the input
  bool progressive = false;
  bool arithmetic = false;                                           // arithmetic coding instead of Huffman
  unsigned restartRows = 0;                                          // MCU rows per restart interval, 0 for none
  std::vector<jpeg_scan_info> scans;                                 // an own scan script, when not empty
  Bytes app1;                                                        // an APP1 segment's payload, when not empty
  std::function<void(std::int32_t, std::int32_t, JSAMPLE*)> sample;  // one pixel's components
};

Bytes encodeJpeg(const JpegRecipe& r) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);  // valid input only: the default handler is fine here
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(r.width);
  c.image_height = static_cast<JDIMENSION>(r.height);
  c.in_color_space = r.input;
  c.input_components = r.input == JCS_GRAYSCALE ? 1 : (r.input == JCS_CMYK ? 4 : 3);
  jpeg_set_defaults(&c);
  if (r.stored != JCS_UNKNOWN) jpeg_set_colorspace(&c, r.stored);
  jpeg_set_quality(&c, 95, TRUE);
  if (r.progressive) jpeg_simple_progression(&c);
  c.arith_code = r.arithmetic ? TRUE : FALSE;
  c.restart_in_rows = static_cast<int>(r.restartRows);
  if (!r.scans.empty()) {
    c.scan_info = r.scans.data();
    c.num_scans = static_cast<int>(r.scans.size());
  }
  jpeg_start_compress(&c, TRUE);
  if (!r.app1.empty()) jpeg_write_marker(&c, JPEG_APP0 + 1, r.app1.data(), static_cast<unsigned int>(r.app1.size()));
  std::vector<JSAMPLE> row(static_cast<std::size_t>(r.width * c.input_components));
  while (c.next_scanline < c.image_height) {
    for (std::int32_t x = 0; x < r.width; ++x)
      r.sample(x, static_cast<std::int32_t>(c.next_scanline), row.data() + x * c.input_components);
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

// The test pictures are 16 x 16 blocks of flat colour, so that compression
// (and chroma subsampling) keeps each block's centre close to its colour.
const COLORREF kBlockColours[6] = {RGB(230, 20, 20),   RGB(20, 230, 20), RGB(20, 20, 230),
                                   RGB(240, 240, 240), RGB(20, 20, 20),  RGB(200, 200, 40)};
COLORREF blockColour(std::int32_t x, std::int32_t y) { return kBlockColours[(x / 16 + 3 * (y / 16)) % 6]; }

void rgbSample(std::int32_t x, std::int32_t y, JSAMPLE* s) {
  const COLORREF c = blockColour(x, y);
  s[0] = GetRValue(c);
  s[1] = GetGValue(c);
  s[2] = GetBValue(c);
}

::testing::AssertionResult near(COLORREF expected, COLORREF actual, int tolerance = 12) {
  const int d[3] = {GetRValue(expected) - GetRValue(actual), GetGValue(expected) - GetGValue(actual),
                    GetBValue(expected) - GetBValue(actual)};
  for (const int v : d) {
    if (std::abs(v) > tolerance)
      return ::testing::AssertionFailure() << describeColour(actual) << ", expected about " << describeColour(expected);
  }
  return ::testing::AssertionSuccess();
}

TEST(JpegDecode, ColourModelsComeOutAsBlueGreenRed) {
  struct Case {
    const char* what;
    J_COLOR_SPACE input, stored;
    bool progressive;
    std::function<void(std::int32_t, std::int32_t, JSAMPLE*)> sample;
    std::function<COLORREF(std::int32_t, std::int32_t)> expected;
  };
  const auto grey = [](std::int32_t x, std::int32_t y) {
    const std::uint8_t v = GetGValue(blockColour(x, y));
    return RGB(v, v, v);
  };
  // Adobe CMYK stores inverted inks: 255 means no ink.
  const auto cmyk = [](std::int32_t x, std::int32_t y, JSAMPLE* s) {
    const COLORREF c = blockColour(x, y);
    s[0] = GetRValue(c);
    s[1] = GetGValue(c);
    s[2] = GetBValue(c);
    s[3] = 255;
  };
  const Case cases[] = {
      {"baseline YCbCr", JCS_RGB, JCS_UNKNOWN, false, rgbSample, blockColour},
      {"progressive YCbCr", JCS_RGB, JCS_UNKNOWN, true, rgbSample, blockColour},
      {"stored as RGB", JCS_RGB, JCS_RGB, false, rgbSample, blockColour},
      {"grayscale", JCS_GRAYSCALE, JCS_UNKNOWN, false,
       [&](std::int32_t x, std::int32_t y, JSAMPLE* s) { s[0] = GetRValue(grey(x, y)); }, grey},
      {"CMYK", JCS_CMYK, JCS_UNKNOWN, false, cmyk, blockColour},
      {"YCCK", JCS_CMYK, JCS_YCCK, false, cmyk, blockColour},
  };
  for (const Case& c : cases) {
    JpegRecipe recipe;
    recipe.input = c.input;
    recipe.stored = c.stored;
    recipe.progressive = c.progressive;
    recipe.sample = c.sample;
    const Bytes file = encodeJpeg(recipe);
    CImage image;
    ASSERT_EQ(decodeJpeg(file, image), ImageStatus::kOk) << c.what;
    EXPECT_EQ(image.GetBPP(), 24);
    ASSERT_EQ(image.GetWidth(), 48);
    ASSERT_EQ(image.GetHeight(), 32);
    for (std::int32_t y = 8; y < 32; y += 16)
      for (std::int32_t x = 8; x < 48; x += 16)
        EXPECT_TRUE(near(c.expected(x, y), pixelAt(image, x, y))) << c.what << " block at " << x << "," << y;
  }
}

// --- EXIF orientation -------------------------------------------------------

// An APP1 payload: "Exif\0\0", a TIFF header and IFD0 with a camera make and
// the orientation (or other raw entry bytes).
Bytes exifPayload(bool littleEndian, int orientation) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  const auto u16 = [&](std::uint32_t v) {
    if (littleEndian) {
      b.push_back(static_cast<std::uint8_t>(v));
      b.push_back(static_cast<std::uint8_t>(v >> 8));
    } else {
      b.push_back(static_cast<std::uint8_t>(v >> 8));
      b.push_back(static_cast<std::uint8_t>(v));
    }
  };
  const auto u32 = [&](std::uint32_t v) {
    if (littleEndian) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    } else {
      u16(v >> 16);
      u16(v & 0xFFFF);
    }
  };
  b.push_back(littleEndian ? 'I' : 'M');
  b.push_back(littleEndian ? 'I' : 'M');
  u16(42);
  u32(8);  // IFD0 right after the header
  u16(2);
  u16(0x010F);  // Make, ASCII, 4 bytes in the entry: "Cam"
  u16(2);
  u32(4);
  b.insert(b.end(), {'C', 'a', 'm', 0});
  u16(0x0112);  // Orientation, SHORT, 1 value
  u16(3);
  u32(1);
  u16(static_cast<std::uint32_t>(orientation));
  u16(0);
  u32(0);  // no next IFD
  return b;
}

enum Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

COLORREF cornerPixel(const CImage& image, Corner corner) {
  const std::int32_t x = corner == kTopLeft || corner == kBottomLeft ? 8 : image.GetWidth() - 9;
  const std::int32_t y = corner == kTopLeft || corner == kTopRight ? 8 : image.GetHeight() - 9;
  return pixelAt(image, x, y);
}

TEST(JpegDecode, ExifOrientationTurnsThePictureUpright) {
  // The stored picture (48 x 32) is blue with a red top-left and a green
  // top-right block; each orientation says where those two must end up.
  constexpr COLORREF kRed = RGB(230, 20, 20), kGreen = RGB(20, 230, 20), kBlue = RGB(20, 20, 230);
  struct Case {
    int orientation;
    Corner red, green;
    bool swapped;
  };
  const Case cases[] = {
      {1, kTopLeft, kTopRight, false},       {2, kTopRight, kTopLeft, false},  {3, kBottomRight, kBottomLeft, false},
      {4, kBottomLeft, kBottomRight, false}, {5, kTopLeft, kBottomLeft, true}, {6, kTopRight, kBottomRight, true},
      {7, kBottomRight, kTopRight, true},    {8, kBottomLeft, kTopLeft, true},
  };
  for (const bool littleEndian : {true, false}) {
    for (const Case& c : cases) {
      JpegRecipe recipe;
      recipe.app1 = exifPayload(littleEndian, c.orientation);
      recipe.sample = [&](std::int32_t x, std::int32_t y, JSAMPLE* s) {
        const COLORREF colour = y >= 16 ? kBlue : (x < 16 ? kRed : (x >= 32 ? kGreen : kBlue));
        s[0] = GetRValue(colour);
        s[1] = GetGValue(colour);
        s[2] = GetBValue(colour);
      };
      CImage image;
      ASSERT_EQ(decodeJpeg(encodeJpeg(recipe), image), ImageStatus::kOk) << c.orientation;
      EXPECT_EQ(image.GetWidth(), c.swapped ? 32 : 48) << c.orientation;
      EXPECT_EQ(image.GetHeight(), c.swapped ? 48 : 32) << c.orientation;
      EXPECT_TRUE(near(kRed, cornerPixel(image, c.red)))
          << "orientation " << c.orientation << (littleEndian ? " II" : " MM");
      EXPECT_TRUE(near(kGreen, cornerPixel(image, c.green)))
          << "orientation " << c.orientation << (littleEndian ? " II" : " MM");
    }
  }
}

TEST(ExifOrientation, ReadsOnlyWhatLiesInsideThePayload) {
  const Bytes good = exifPayload(true, 6);
  const auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // Offsets in the payload: TIFF at 6, IFD0 offset at 10, entry count at 14,
  // the orientation entry at 28 (its type at 30, value at 36).
  struct Case {
    const char* what;
    Bytes payload;
    int orientation;
  };
  const Case cases[] = {
      {"valid, little-endian", good, 6},
      {"valid, big-endian", exifPayload(false, 3), 3},
      {"empty", {}, 1},
      {"XMP, not EXIF", Bytes{'h', 't', 't', 'p', ':', '/', '/'}, 1},
      {"signature only", Bytes(good.begin(), good.begin() + 6), 1},
      {"unknown byte order", patched(6, {'I', 'M'}), 1},
      {"wrong magic", patched(8, {43, 0}), 1},
      {"IFD offset beyond the payload", patched(10, {0xF0, 0xFF, 0xFF, 0xFF}), 1},
      {"IFD offset at the last byte", patched(10, {static_cast<std::uint8_t>(good.size() - 7), 0, 0, 0}), 1},
      {"entry count beyond the payload", patched(14, {0xFF, 0xFF}), 6},
      {"directory cut before the orientation", Bytes(good.begin(), good.begin() + 35), 1},
      {"orientation 0", patched(36, {0, 0}), 1},
      {"orientation 9", patched(36, {9, 0}), 1},
      {"orientation of type ASCII", patched(30, {2, 0}), 1},
      {"orientation of type LONG", patched(30, {4, 0}), 6},
  };
  for (const Case& c : cases) EXPECT_EQ(readExifOrientation(c.payload), c.orientation) << c.what;
}

TEST(ExifOrientation, OrientImageMovesEveryPixel) {
  // Source (3 x 2), pixels named a..f:   a b c
  //                                      d e f
  CImage source = makeImage(3, 2);
  const COLORREF a = RGB(1, 0, 0), b = RGB(2, 0, 0), c = RGB(3, 0, 0), d = RGB(4, 0, 0), e = RGB(5, 0, 0),
                 f = RGB(6, 0, 0);
  const COLORREF names[2][3] = {{a, b, c}, {d, e, f}};
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x) setPixelAt(source, x, y, names[y][x]);
  const auto grid = [](std::int32_t w, std::vector<COLORREF> pixels) {
    CImage image = makeImage(w, static_cast<std::int32_t>(pixels.size()) / w);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      setPixelAt(image, static_cast<std::int32_t>(i) % w, static_cast<std::int32_t>(i) / w, pixels[i]);
    return image;
  };
  struct Case {
    int orientation;
    CImage upright;
  };
  const Case cases[] = {
      {1, grid(3, {a, b, c, d, e, f})}, {2, grid(3, {c, b, a, f, e, d})}, {3, grid(3, {f, e, d, c, b, a})},
      {4, grid(3, {d, e, f, a, b, c})}, {5, grid(2, {a, d, b, e, c, f})}, {6, grid(2, {d, a, e, b, f, c})},
      {7, grid(2, {f, c, e, b, d, a})}, {8, grid(2, {c, f, b, e, a, d})}, {0, grid(3, {a, b, c, d, e, f})},
  };
  for (const Case& k : cases) {
    CImage out;
    ASSERT_TRUE(orientImage(source, k.orientation, out));
    EXPECT_TRUE(imagesEqual(k.upright, out)) << "orientation " << k.orientation;
  }
}

// --- Damaged files ----------------------------------------------------------

JpegRecipe blocks() {
  JpegRecipe recipe;
  recipe.sample = rgbSample;
  return recipe;
}

// The offset of the frame header's height field (after FFC0/FFC2, length, precision).
std::size_t frameSizeAt(const Bytes& file) {
  for (std::size_t i = 2; i + 9 < file.size(); ++i)
    if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) return i + 5;
  ADD_FAILURE() << "no frame header";
  return 0;
}

Bytes withFrameSize(Bytes file, std::uint32_t width, std::uint32_t height) {
  const std::size_t at = frameSizeAt(file);
  file[at] = static_cast<std::uint8_t>(height >> 8);
  file[at + 1] = static_cast<std::uint8_t>(height);
  file[at + 2] = static_cast<std::uint8_t>(width >> 8);
  file[at + 3] = static_cast<std::uint8_t>(width);
  return file;
}

TEST(JpegDecode, DamagedFilesGiveAnErrorAndAnEmptyImage) {
  const Bytes good = encodeJpeg(blocks());
  JpegRecipe progressive = blocks();
  progressive.progressive = true;
  const Bytes goodProgressive = encodeJpeg(progressive);
  Bytes badMarker = good;
  badMarker[frameSizeAt(good) - 4] = 0xC3;  // lossless frame: not decodable here
  Bytes garbage = {0xFF, 0xD8, 0xFF};
  garbage.resize(64, 0x5A);

  struct Case {
    const char* what;
    Bytes bytes;
    ImageStatus status;
  };
  const Case cases[] = {
      {"start of image only", Bytes{0xFF, 0xD8, 0xFF}, ImageStatus::kMalformed},
      {"garbage after the start", garbage, ImageStatus::kMalformed},
      {"cut in the headers", Bytes(good.begin(), good.begin() + 100), ImageStatus::kMalformed},
      {"cut mid-scan", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 3 / 4)),
       ImageStatus::kMalformed},
      {"progressive cut mid-scan",
       Bytes(goodProgressive.begin(),
             goodProgressive.begin() + static_cast<std::ptrdiff_t>(goodProgressive.size() / 2)),
       ImageStatus::kMalformed},
      {"unsupported frame type", badMarker, ImageStatus::kMalformed},
      {"width 0", withFrameSize(good, 0, 32), ImageStatus::kMalformed},
      {"huge dimensions", withFrameSize(good, 65'000, 65'000), ImageStatus::kTooLarge},
      {"huge dimensions, tiny file", withFrameSize(good, 60'000, 1'600), ImageStatus::kMalformed},
  };
  for (const Case& c : cases) {
    CImage image = makeImage(2, 2);
    EXPECT_EQ(decodeJpeg(c.bytes, image), c.status) << c.what;
    EXPECT_TRUE(image.IsNull()) << c.what;
  }
}

TEST(JpegDecode, EveryTruncationIsSafe) {
  JpegRecipe recipe = blocks();
  recipe.width = 16;
  recipe.height = 16;
  recipe.app1 = exifPayload(false, 6);
  const Bytes file = encodeJpeg(recipe);
  for (std::size_t cut = 0; cut < file.size(); ++cut) {
    CImage image;
    const ImageStatus status = decodeJpeg(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)), image);
    EXPECT_EQ(image.IsNull(), status != ImageStatus::kOk) << cut;
    // Only the end marker (the last two bytes) may go missing unnoticed.
    if (cut + 2 < file.size()) {
      EXPECT_NE(status, ImageStatus::kOk) << "cut at " << cut << " of " << file.size();
    }
  }
}

TEST(JpegDecode, ReducedDecodeTakesTheSmallestScaleThatCoversAndTellsTheWholeSize) {
  // A 192 x 128 picture of 16-pixel blocks: each case asks for an upright
  // size and says which scale (in eighths) must come out; a quarter turn
  // (orientation 6) swaps what the sides must cover.
  struct Case {
    int orientation;
    SIZE atLeast;
    unsigned eighths;
  };
  const Case cases[] = {
      {1, {24, 16}, 1}, {1, {25, 16}, 2}, {1, {24, 17}, 2},  {1, {48, 32}, 2}, {1, {49, 32}, 4},
      {1, {96, 64}, 4}, {1, {97, 64}, 8}, {1, {400, 10}, 8}, {1, {0, 0}, 8},   {6, {16, 24}, 1},
      {6, {24, 16}, 2}, {6, {64, 96}, 4}, {6, {65, 96}, 8},  {3, {24, 16}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", " << c.atLeast.cx << " x "
                                    << c.atLeast.cy);
    JpegRecipe recipe = blocks();
    recipe.width = 192;
    recipe.height = 128;
    if (c.orientation != 1) recipe.app1 = exifPayload(true, c.orientation);
    const Bytes file = encodeJpeg(recipe);
    CImage whole;
    ASSERT_EQ(decodeJpeg(file, whole), ImageStatus::kOk);
    CImage reduced;
    SIZE wholeSize{};
    ASSERT_EQ(decodeJpegReduced(file, c.atLeast, reduced, wholeSize), ImageStatus::kOk);
    EXPECT_EQ(wholeSize, (SIZE{whole.GetWidth(), whole.GetHeight()}));
    const std::int32_t w = static_cast<std::int32_t>((whole.GetWidth() * c.eighths + 7) / 8);
    const std::int32_t h = static_cast<std::int32_t>((whole.GetHeight() * c.eighths + 7) / 8);
    ASSERT_EQ(reduced.GetWidth(), w);
    ASSERT_EQ(reduced.GetHeight(), h);
    // The same picture: the centre of every block keeps its colour.
    for (std::int32_t y = 8; y < whole.GetHeight(); y += 16) {
      for (std::int32_t x = 8; x < whole.GetWidth(); x += 16) {
        const COLORREF small = reduced.GetPixel(static_cast<std::int32_t>(x * c.eighths / 8),
                                                static_cast<std::int32_t>(y * c.eighths / 8));
        EXPECT_TRUE(near(whole.GetPixel(x, y), small, 40)) << x << ", " << y;
      }
    }
  }
}

TEST(JpegDecode, ReducedDecodeRefusesWhatTheWholeDecodeRefuses) {
  JpegRecipe recipe = blocks();
  recipe.width = 64;
  recipe.height = 48;
  recipe.progressive = true;
  const Bytes file = encodeJpeg(recipe);
  for (std::size_t cut = 0; cut < file.size(); cut += 7) {
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    CImage whole, reduced;
    SIZE wholeSize{1, 1};
    const ImageStatus expected = decodeJpeg(part, whole);
    EXPECT_EQ(decodeJpegReduced(part, SIZE{8, 6}, reduced, wholeSize), expected) << "cut at " << cut;
    if (expected != ImageStatus::kOk) {
      EXPECT_TRUE(reduced.IsNull());
      EXPECT_EQ(wholeSize, SIZE{});
    }
  }
}

TEST(JpegDecode, LoadReducedReadsFilesOfBothFormats) {
  const testing_support::TempFolder temp;
  const std::filesystem::path& folder = temp.path();
  JpegRecipe recipe = blocks();
  recipe.width = 160;
  recipe.height = 96;
  const Bytes file = encodeJpeg(recipe);
  std::ofstream(folder / "photo.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_EQ(makeImage(30, 20, RGB(1, 2, 3)).Save(folder / "picture.bmp"), ImageStatus::kOk);

  CImage image;
  SIZE wholeSize{};
  ASSERT_EQ(image.LoadReduced(folder / "photo.jpg", SIZE{40, 24}, wholeSize), ImageStatus::kOk);
  EXPECT_EQ(wholeSize, (SIZE{160, 96}));
  EXPECT_EQ(image.GetWidth(), 40);
  ASSERT_EQ(image.LoadReduced(folder / "picture.bmp", SIZE{5, 5}, wholeSize), ImageStatus::kOk);
  EXPECT_EQ(wholeSize, (SIZE{30, 20}));  // a BMP is read whole
  EXPECT_EQ(image.GetWidth(), 30);
  EXPECT_EQ(image.LoadReduced(folder / "missing.jpg", SIZE{5, 5}, wholeSize), ImageStatus::kCannotOpen);
  EXPECT_EQ(wholeSize, SIZE{});
}

// --- Data that ends early ---------------------------------------------------

// Where a scan sits in a file: its start-of-scan marker, and the entropy-coded
// data after the marker's segment up to the next marker.
struct ScanPlace {
  std::size_t marker, dataBegin, dataEnd;
};

// The scans of a file, found by skipping segments by their length and scan
// data up to the next marker that is not a stuffed zero or a restart marker.
std::vector<ScanPlace> scansOf(const Bytes& file) {
  std::vector<ScanPlace> scans;
  std::size_t i = 2;
  while (i + 3 < file.size()) {
    const std::uint8_t marker = file[i + 1];
    if (file[i] != 0xFF || marker == 0xD9) break;
    const std::size_t end = i + 2 + (std::size_t{file[i + 2]} << 8) + file[i + 3];
    if (marker != 0xDA) {
      i = end;
      continue;
    }
    std::size_t next = end;
    while (next + 1 < file.size() &&
           (file[next] != 0xFF || file[next + 1] == 0x00 || (file[next + 1] >= 0xD0 && file[next + 1] <= 0xD7)))
      ++next;
    scans.push_back({i, end, next});
    i = next;
  }
  if (scans.empty()) ADD_FAILURE() << "no scan found";
  return scans;
}

// The middle of a scan's data.
std::size_t midScan(const Bytes& file, std::size_t scan) {
  const ScanPlace place = scansOf(file).at(scan);
  return (place.dataBegin + place.dataEnd) / 2;
}

Bytes firstBytes(const Bytes& file, std::size_t count) {
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(count));
}

// The first `count` bytes followed by an end-of-image marker, as a download
// that stopped and was closed by a careless tool looks.
Bytes cutThenEnd(const Bytes& file, std::size_t count) {
  Bytes cut = firstBytes(file, count);
  cut.insert(cut.end(), {0xFF, 0xD9});
  return cut;
}

// Noise in every pixel: fine detail, so that the file is large for its size.
void noiseSample(std::int32_t x, std::int32_t y, JSAMPLE* s) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
  for (int c = 0; c < 3; ++c) {
    h = h * 1103515245u + 12345u;
    s[c] = static_cast<JSAMPLE>(h >> 24);
  }
}

void greySample(std::int32_t, std::int32_t, JSAMPLE* s) { s[0] = s[1] = s[2] = 128; }

// The scan script that refines the luminance's AC coefficients in a second
// scan (successive approximation): DC, Y AC to bit 1, Y AC bit 0, Cb, Cr.
std::vector<jpeg_scan_info> refiningScript() {
  return {{3, {0, 1, 2, 0}, 0, 0, 0, 0},
          {1, {0, 0, 0, 0}, 1, 63, 0, 1},
          {1, {0, 0, 0, 0}, 1, 63, 1, 0},
          {1, {1, 0, 0, 0}, 1, 63, 0, 0},
          {1, {2, 0, 0, 0}, 1, 63, 0, 0}};
}

// The damaged files below in one place: the tests decode them from memory,
// and copies of them (made by DISABLED_WriteMalformedSamples) sit in the
// malformed samples folder for the file loader and the fuzzer.
struct DamagedJpeg {
  const char* name;  // the sample's file name
  Bytes bytes;
};

std::vector<DamagedJpeg> damagedJpegs() {
  const Bytes good = encodeJpeg(blocks());
  JpegRecipe progressive = blocks();
  progressive.progressive = true;
  const Bytes goodProgressive = encodeJpeg(progressive);
  JpegRecipe restarts = blocks();
  restarts.restartRows = 1;
  const Bytes withRestarts = encodeJpeg(restarts);

  // Refining bits that were never sent: the first Y AC scan claims to send
  // them whole (Al 0), so the refinement scan after it (Ah 1) is inconsistent.
  JpegRecipe refining = blocks();
  refining.scans = refiningScript();
  Bytes inconsistent = encodeJpeg(refining);
  const std::size_t yAc = scansOf(inconsistent).at(1).marker;
  inconsistent[yAc + 2 + 2 + 1 + 2 + 2] = 0x00;  // after length, count, one selector pair, Ss, Se: Ah/Al

  // A restart marker out of order: RST1 where RST0 belongs.
  Bytes misnumbered = withRestarts;
  for (std::size_t i = scansOf(withRestarts).at(0).dataBegin; i + 1 < misnumbered.size(); ++i) {
    if (misnumbered[i] == 0xFF && misnumbered[i + 1] == 0xD0) {
      misnumbered[i + 1] = 0xD1;
      break;
    }
  }

  return {
      {"image_scan_cut_then_end_marker.jpg", cutThenEnd(good, midScan(good, 0))},
      // Half a scan of 48 x 32 would make a 2048 x 2048 grey picture.
      {"image_scan_cut_then_end_marker_2048.jpg", withFrameSize(cutThenEnd(good, midScan(good, 0)), 2048, 2048)},
      {"image_progressive_scan_cut_then_end_marker.jpg", cutThenEnd(goodProgressive, midScan(goodProgressive, 1))},
      {"image_progressive_cut_between_scans.jpg", firstBytes(goodProgressive, scansOf(goodProgressive).back().marker)},
      {"image_restart_interval_cut_then_end_marker.jpg", cutThenEnd(withRestarts, midScan(withRestarts, 0))},
      {"image_restart_markers_out_of_order.jpg", misnumbered},
      {"image_progression_refines_unsent_bits.jpg", inconsistent},
  };
}

TEST(JpegDecode, DataThatEndsEarlyOrDoesNotFitIsRefused) {
  for (const DamagedJpeg& d : damagedJpegs()) {
    CImage image = makeImage(2, 2);
    EXPECT_EQ(decodeJpeg(d.bytes, image), ImageStatus::kMalformed) << d.name;
    EXPECT_TRUE(image.IsNull()) << d.name;
  }
}

TEST(JpegDecode, MalformedSamplesOnDiskAreRefused) {
  const std::filesystem::path folder = std::filesystem::path(SKINPRESS_TEST_DATA) / "malformed";
  for (const DamagedJpeg& d : damagedJpegs()) {
    CImage image;
    EXPECT_EQ(image.Load(folder / d.name), ImageStatus::kMalformed) << d.name;
    EXPECT_TRUE(image.IsNull()) << d.name;
  }
}

// Writes the damaged files above into the samples folder. Run by hand after
// changing them:
//   test_platform --gtest_also_run_disabled_tests --gtest_filter='*WriteMalformedSamples'
TEST(JpegDecode, DISABLED_WriteMalformedSamples) {
  const std::filesystem::path folder = std::filesystem::path(SKINPRESS_TEST_DATA) / "malformed";
  for (const DamagedJpeg& d : damagedJpegs()) {
    std::ofstream out(folder / d.name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(d.bytes.data()), static_cast<std::streamsize>(d.bytes.size()));
    EXPECT_TRUE(out.good()) << d.name;
  }
}

TEST(JpegDecode, OnlyTheEndMarkerMayBeMissing) {
  // Each file decoded whole, then without its end marker (and without the
  // marker's second byte only): the pixels are all there.
  struct Case {
    const char* what;
    JpegRecipe recipe;
    ImageStatus withoutEnd;
  };
  JpegRecipe progressive = blocks();
  progressive.progressive = true;
  JpegRecipe restarts = blocks();
  restarts.restartRows = 1;
  JpegRecipe refining = blocks();
  refining.scans = refiningScript();
  JpegRecipe grey = blocks();
  grey.input = JCS_GRAYSCALE;
  grey.sample = [](std::int32_t x, std::int32_t y, JSAMPLE* s) { s[0] = GetGValue(blockColour(x, y)); };
  // Separate scans for the components: one more scan might have been meant.
  JpegRecipe separate = blocks();
  separate.scans = {{1, {0, 0, 0, 0}, 0, 63, 0, 0}, {1, {1, 0, 0, 0}, 0, 63, 0, 0}, {1, {2, 0, 0, 0}, 0, 63, 0, 0}};
  // An arithmetic decoder reads zeros past the data without a word, so it
  // cannot tell a missing end marker from missing pixels.
  JpegRecipe arithmetic = blocks();
  arithmetic.arithmetic = true;
  JpegRecipe noisy = blocks();
  noisy.sample = noiseSample;
  const Case cases[] = {
      {"baseline", blocks(), ImageStatus::kOk},
      {"baseline, fine detail", noisy, ImageStatus::kOk},
      {"grayscale", grey, ImageStatus::kOk},
      {"restart intervals", restarts, ImageStatus::kOk},
      {"progressive", progressive, ImageStatus::kOk},
      {"progressive, successive approximation", refining, ImageStatus::kOk},
      {"components in separate scans", separate, ImageStatus::kMalformed},
      {"arithmetic coding", arithmetic, ImageStatus::kMalformed},
  };
  for (const Case& c : cases) {
    const Bytes file = encodeJpeg(c.recipe);
    CImage whole;
    ASSERT_EQ(decodeJpeg(file, whole), ImageStatus::kOk) << c.what;
    for (const std::size_t missing : {1, 2}) {
      CImage image;
      EXPECT_EQ(decodeJpeg(firstBytes(file, file.size() - missing), image), c.withoutEnd)
          << c.what << ", " << missing << " bytes missing";
      if (c.withoutEnd == ImageStatus::kOk) {
        EXPECT_TRUE(imagesEqual(whole, image)) << c.what;
      }
    }
  }
}

TEST(JpegDecode, LastScanCutShortIsRefused) {
  // A few bytes missing from the end of the last scan, with and without an
  // end marker after them.
  JpegRecipe baseline = blocks();
  baseline.sample = noiseSample;
  JpegRecipe progressive = baseline;
  progressive.progressive = true;
  JpegRecipe refining = baseline;
  refining.scans = refiningScript();
  for (const JpegRecipe& recipe : {baseline, progressive, refining}) {
    const Bytes file = encodeJpeg(recipe);
    for (const std::size_t lost : {1, 3, 17}) {
      const std::size_t kept = file.size() - 2 - lost;
      CImage image;
      EXPECT_EQ(decodeJpeg(firstBytes(file, kept), image), ImageStatus::kMalformed) << lost << " lost";
      EXPECT_EQ(decodeJpeg(cutThenEnd(file, kept), image), ImageStatus::kMalformed) << lost << " lost, end marker";
      EXPECT_TRUE(image.IsNull());
    }
  }
}

TEST(JpegDecode, PaddingBeforeAMarkerIsHarmless) {
  // Some cameras leave bytes between a scan's data and the next marker.
  JpegRecipe progressive = blocks();
  progressive.progressive = true;
  const Bytes file = encodeJpeg(progressive);
  Bytes padded = file;
  const std::size_t at = scansOf(file).at(2).marker;
  padded.insert(padded.begin() + static_cast<std::ptrdiff_t>(at), {0x00, 0x11, 0x22});
  CImage whole, image;
  ASSERT_EQ(decodeJpeg(file, whole), ImageStatus::kOk);
  ASSERT_EQ(decodeJpeg(padded, image), ImageStatus::kOk);
  EXPECT_TRUE(imagesEqual(whole, image));
}

TEST(JpegDecode, ScansOutOfProportionToTheFileAreRefused) {
  // A megapixel in 190 scans, every AC coefficient of every component on its
  // own: a flat grey picture makes near-empty scans (about 10 KB in all), a
  // noisy one full ones. Same work for the decoder, very different files.
  std::vector<jpeg_scan_info> scans = {{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
  for (int component = 0; component < 3; ++component)
    for (int k = 1; k < 64; ++k) scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
  JpegRecipe recipe;
  recipe.width = 1024;
  recipe.height = 1024;
  recipe.scans = scans;
  const std::int64_t work = std::int64_t{190} * recipe.width * recipe.height;
  ASSERT_GT(work, kScanPixelsAlwaysAllowed);

  recipe.sample = greySample;
  const Bytes flat = encodeJpeg(recipe);
  ASSERT_GT(work / kMaxScanPixelsPerByte, static_cast<std::int64_t>(flat.size()));
  CImage image;
  EXPECT_EQ(decodeJpeg(flat, image), ImageStatus::kMalformed);
  EXPECT_TRUE(image.IsNull());

  recipe.sample = noiseSample;
  const Bytes noisy = encodeJpeg(recipe);
  ASSERT_LT(work / kMaxScanPixelsPerByte, static_cast<std::int64_t>(noisy.size()));
  EXPECT_EQ(decodeJpeg(noisy, image), ImageStatus::kOk);

  // The usual ten scans of the flat picture are fine: 1,600 scan pixels a byte.
  recipe.scans.clear();
  recipe.progressive = true;
  recipe.sample = greySample;
  EXPECT_EQ(decodeJpeg(encodeJpeg(recipe), image), ImageStatus::kOk);
  EXPECT_EQ(image.GetPixel(500, 500), RGB(128, 128, 128));
}

TEST(JpegDecode, BogusExifLeavesThePictureAsStored) {
  JpegRecipe recipe = blocks();
  recipe.app1 = exifPayload(true, 6);
  recipe.app1[10] = 0xF0;  // IFD0 offset far beyond the segment
  recipe.app1[13] = 0x7F;
  CImage image;
  ASSERT_EQ(decodeJpeg(encodeJpeg(recipe), image), ImageStatus::kOk);
  EXPECT_EQ(image.GetWidth(), 48);
  EXPECT_TRUE(near(blockColour(8, 8), pixelAt(image, 8, 8)));
}

TEST(JpegDecode, EndlessProgressiveScansAreRefused) {
  // A legal but absurd scan script: every AC coefficient of every component
  // on its own, in three steps of successive approximation: about 570 scans.
  std::vector<jpeg_scan_info> scans;
  scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
  for (int al = 2; al >= 0; --al)
    for (int component = 0; component < 3; ++component)
      for (int k = 1; k < 64; ++k) scans.push_back({1, {component, 0, 0, 0}, k, k, al == 2 ? 0 : al + 1, al});
  JpegRecipe recipe = blocks();
  recipe.width = 16;
  recipe.height = 16;
  recipe.scans = scans;
  CImage image;
  EXPECT_EQ(decodeJpeg(encodeJpeg(recipe), image), ImageStatus::kMalformed);
  EXPECT_TRUE(image.IsNull());

  // The same coefficients in one step each: long (190 scans), but allowed.
  scans.resize(1);
  for (int component = 0; component < 3; ++component)
    for (int k = 1; k < 64; ++k) scans.push_back({1, {component, 0, 0, 0}, k, k, 0, 0});
  recipe.scans = scans;
  EXPECT_EQ(decodeJpeg(encodeJpeg(recipe), image), ImageStatus::kOk);
}

TEST(JpegDecode, LoadTellsFormatsApartByContent) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("skinpress_jpeg_test_" + std::to_string(::getpid()) + ".bmp");
  const Bytes jpeg = encodeJpeg(blocks());
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  }
  CImage image;
  EXPECT_EQ(image.Load(file), ImageStatus::kOk);
  EXPECT_EQ(image.GetWidth(), 48);
  std::filesystem::remove(file);
  CImage fromMemory;
  EXPECT_EQ(fromMemory.LoadFromMemory(jpeg), ImageStatus::kOk);
  EXPECT_TRUE(imagesEqual(image, fromMemory));
}

}  // namespace
