// The class painter of the control drawing passes: its vector and scalar
// paths against a plain per-pixel painter, row by row and through the
// clipping of DisplayTransparentControlButtons on 24- and 32-bit pictures.
//
// Rows and class arrays are allocated at their exact size, so that the
// address sanitizer reports any access past their end.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/image/class_painter.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "tests/image/hit_layout.h"
#include "tests/support/image_testing.h"

using hit_testing::addRecord;
using hit_testing::LayoutBuilder;
using testing_support::makeImage;

namespace {

/// Class values a damaged record may hold besides the real ones. Several
/// have 1, 2 or 4 in their low byte or low half (257, 0x10002, -252...), which
/// a painter that narrows classes by truncation would take for real ones.
constexpr std::int32_t kClassValues[] = {
    0,   1,   2,   3,   4,    5,    -1,  -2,      -4,      -128,    -129,       127,     128,     255,
    256, 257, 258, 260, -252, -255, 513, 0x10001, 0x10002, 0x10004, 0x7FFF0001, INT_MAX, INT_MIN, INT_MIN + 1};

/// Random classes, in runs (as sprites hold them) half of the time.
std::vector<std::int32_t> randomClasses(std::mt19937& rng, std::size_t count) {
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kClassValues) - 1);
  std::vector<std::int32_t> classes(count);
  for (std::size_t i = 0; i < count; ++i) {
    classes[i] = i > 0 && rng() % 2 ? classes[i - 1] : kClassValues[pick(rng)];
  }
  return classes;
}

COLORREF randomColour(std::mt19937& rng) { return static_cast<COLORREF>(rng() & 0xFFFFFF); }

/// The painter as the drawing passes define it, one pixel at a time.
void referencePaint(std::uint8_t* p, const std::int32_t* classes, std::size_t count, std::ptrdiff_t bytes,
                    COLORREF light, COLORREF shadow, COLORREF accent) {
  for (std::size_t i = 0; i < count; ++i, p += bytes) {
    COLORREF c;
    if (classes[i] == 1) {
      c = light;
    } else if (classes[i] == 2) {
      c = shadow;
    } else if (classes[i] == 4) {
      c = accent;
    } else {
      continue;
    }
    p[0] = GetBValue(c);
    p[1] = GetGValue(c);
    p[2] = GetRValue(c);
  }
}

/// The first byte where two rows differ, as "pixel i byte b: got x, expected y".
std::string firstDifference(const std::uint8_t* got, const std::uint8_t* expected, std::size_t size,
                            std::ptrdiff_t bytes) {
  for (std::size_t k = 0; k < size; ++k) {
    if (got[k] != expected[k]) {
      return "pixel " + std::to_string(k / static_cast<std::size_t>(bytes)) + " byte " +
             std::to_string(k % static_cast<std::size_t>(bytes)) + ": got " + std::to_string(got[k]) + ", expected " +
             std::to_string(expected[k]);
    }
  }
  return {};
}

// --- one row ---------------------------------------------------------------

struct PathCase {
  const char* name;
  ClassPainter::Path path;
};

class ClassPainterRowTest : public ::testing::TestWithParam<PathCase> {};

// Widths around every step of the vector path (4, 16 and 48 pixels), byte
// offsets that misalign the row, 3- and 4-byte pixels.
TEST_P(ClassPainterRowTest, MatchesPerPixelPainter) {
  std::mt19937 rng(20240611);
  std::vector<std::size_t> widths;
  for (std::size_t w = 1; w <= 40; ++w) widths.push_back(w);
  for (std::size_t w : {47, 48, 49, 63, 64, 65, 100, 257}) widths.push_back(w);

  for (const std::ptrdiff_t bytes : {3, 4}) {
    for (const std::size_t width : widths) {
      for (std::size_t offset = 0; offset < 4; ++offset) {
        for (int round = 0; round < 4; ++round) {
          const std::vector<std::int32_t> classes = randomClasses(rng, width);
          const COLORREF light = randomColour(rng), shadow = randomColour(rng), accent = randomColour(rng);
          // The row ends exactly where its allocation does; the bytes before
          // it must stay as they are.
          const std::size_t size = offset + width * static_cast<std::size_t>(bytes);
          std::vector<std::uint8_t> row(size);
          for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(rng());
          std::vector<std::uint8_t> expected = row;
          referencePaint(expected.data() + offset, classes.data(), width, bytes, light, shadow, accent);

          const ClassPainter painter(light, shadow, accent, GetParam().path);
          painter.paintRow(row.data() + offset, classes.data(), width, bytes);
          ASSERT_EQ(row, expected) << bytes << "-byte pixels, width " << width << ", offset " << offset << ", "
                                   << firstDifference(row.data(), expected.data(), size, bytes);
        }
      }
    }
  }
}

// The shading painter steps each light and shadow pixel from its own colour:
// the same widths, offsets and damaged classes, against AddValue and DelValue
// of every pixel (random bytes, so both ends of the saturation are reached).
TEST_P(ClassPainterRowTest, ShadingMatchesPerPixelSteps) {
  std::mt19937 rng(20240612);
  std::vector<std::size_t> widths;
  for (std::size_t w = 1; w <= 40; ++w) widths.push_back(w);
  for (std::size_t w : {47, 48, 49, 63, 64, 65, 100, 257}) widths.push_back(w);

  for (const std::ptrdiff_t bytes : {3, 4}) {
    for (const std::size_t width : widths) {
      for (std::size_t offset = 0; offset < 4; ++offset) {
        const std::vector<std::int32_t> classes = randomClasses(rng, width);
        const COLORREF accent = randomColour(rng);
        const std::size_t size = offset + width * static_cast<std::size_t>(bytes);
        std::vector<std::uint8_t> row(size);
        for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(rng());
        std::vector<std::uint8_t> expected = row;
        for (std::size_t i = 0; i < width; ++i) {
          std::uint8_t* p = expected.data() + offset + i * static_cast<std::size_t>(bytes);
          const COLORREF own = RGB(p[2], p[1], p[0]);
          referencePaint(p, classes.data() + i, 1, bytes, AddValue(own), DelValue(own), accent);
        }

        const ClassPainter painter(ClassPainter::Shading::kOwnColour, accent, GetParam().path);
        painter.paintRow(row.data() + offset, classes.data(), width, bytes);
        ASSERT_EQ(row, expected) << bytes << "-byte pixels, width " << width << ", offset " << offset << ", "
                                 << firstDifference(row.data(), expected.data(), size, bytes);
      }
    }
  }
}

// All classes kept: the row is untouched, whatever the width.
TEST_P(ClassPainterRowTest, RowWithoutPaintedClassesIsUntouched) {
  for (const std::size_t width : {1, 5, 16, 20, 33}) {
    const std::vector<std::int32_t> classes(width, 3);
    std::vector<std::uint8_t> row(width * 3, 0x5A);
    const ClassPainter painter(RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), GetParam().path);
    painter.paintRow(row.data(), classes.data(), width, 3);
    EXPECT_EQ(row, std::vector<std::uint8_t>(width * 3, 0x5A)) << "width " << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ClassPainterRowTest,
                         ::testing::Values(PathCase{"Fastest", ClassPainter::Path::kFastest},
                                           PathCase{"Scalar", ClassPainter::Path::kScalar}),
                         [](const ::testing::TestParamInfo<PathCase>& row) { return std::string(row.param.name); });

TEST(ClassPainterTest, VectorPathExistsOnX86) {
#if defined(__x86_64__)
  // Every x86-64 machine we build for has SSSE3; without it the tests above
  // would only ever run the scalar loop.
  EXPECT_TRUE(ClassPainter::vectorAvailable());
#else
  EXPECT_FALSE(ClassPainter::vectorAvailable());
#endif
}

// --- through a drawing pass ------------------------------------------------------

/// A control of w x h at (left, top) drawn by DisplayTransparentControlButtons
/// onto a picture of kW x kH; the expected picture is painted per pixel with
/// the pass's own clipping: inside the picture and inside the class array.
struct BlockCase {
  std::int32_t left, top, w, h;
  std::size_t classCount;  // w * h, or fewer for a short (damaged) array
};

class ClassPainterBlockTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  static constexpr std::int32_t kW = 37;
  static constexpr std::int32_t kH = 9;
};

TEST_P(ClassPainterBlockTest, ClippedBlocksMatchPerPixelPainter) {
  const std::int32_t bpp = GetParam();
  const std::ptrdiff_t bytes = bpp / 8;
  std::mt19937 rng(77);
  std::vector<BlockCase> cases = {
      {0, 0, kW, kH, kW * kH},        // the whole picture
      {-5, 2, 20, 3, 60},             // past the left edge
      {25, 1, 20, 4, 80},             // past the right edge
      {3, -2, 18, 5, 90},             // past the top edge
      {4, 6, 33, 7, 231},             // past the bottom edge
      {-3, -3, kW + 6, kH + 6, 645},  // past all four
      {-40, 0, 20, 2, 40},            // wholly left of the picture
      {kW, 0, 20, 2, 40},             // wholly right of it
      {2, 1, 21, 5, 50},              // array ends inside row 2
      {-4, 1, 24, 5, 30},             // array ends inside row 1, block clipped
      {5, 2, 17, 3, 1},               // one class
  };
  // Random blocks around and across the picture's edges.
  std::uniform_int_distribution<std::int32_t> place(-25, kW + 5), size(1, 45);
  for (int k = 0; k < 60; ++k) {
    const std::int32_t w = size(rng), h = size(rng) % 12 + 1;
    const std::size_t full = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    cases.push_back({place(rng), place(rng) % (kH + 4), w, h, k % 4 == 0 ? full / 2 + 1 : full});
  }

  for (const BlockCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << bpp << "-bit, block (" << c.left << ", " << c.top << ") " << c.w << "x" << c.h
                                      << ", " << c.classCount << " classes");
    CSkinpress layouts;
    CImageControl store;
    LayoutBuilder main(layouts.layoutRoots[0]);
    main.control(u"button", u"Button", c.left, c.top, c.w, c.h, u"button_bmp");
    const std::vector<std::int32_t> classes = randomClasses(rng, c.classCount);
    addRecord(store, 0, main.bitmap(u"button_bmp", 0, 0, c.w, c.h), classes);

    CImage picture = makeImage(kW, kH, 0, bpp);
    for (std::int32_t y = 0; y < kH; ++y) {
      std::uint8_t* row = picture.GetBits() + static_cast<std::ptrdiff_t>(y) * picture.GetPitch();
      for (std::int32_t x = 0; x < kW * bytes; ++x) row[x] = static_cast<std::uint8_t>(rng());
    }
    store.previewPictures[0] = picture;
    store.cleanPictures[0] = makeImage(kW, kH, randomColour(rng));

    // The pass's colours: from the clean picture's pixel at the control's
    // corner (0 outside the picture).
    const COLORREF base = store.cleanPictures[0].GetPixel(c.left, c.top);
    CImage expected = picture;
    for (std::int32_t j = 0; j < c.h; ++j) {
      for (std::int32_t i = 0; i < c.w; ++i) {
        const std::int32_t x = c.left + i, y = c.top + j;
        const std::size_t index =
            static_cast<std::size_t>(j) * static_cast<std::size_t>(c.w) + static_cast<std::size_t>(i);
        if (x < 0 || x >= kW || y < 0 || y >= kH || index >= classes.size()) continue;
        referencePaint(expected.GetBits() + static_cast<std::ptrdiff_t>(y) * expected.GetPitch() + x * bytes,
                       &classes[index], 1, bytes, AddValue(base), DelValue(base), AutoColorConvert(base));
      }
    }

    store.DisplayTransparentControlButtons(main.controls());
    const CImage& got = store.previewPictures[0];
    for (std::int32_t y = 0; y < kH; ++y) {
      const std::uint8_t* g = got.GetBits() + static_cast<std::ptrdiff_t>(y) * got.GetPitch();
      const std::uint8_t* e = expected.GetBits() + static_cast<std::ptrdiff_t>(y) * expected.GetPitch();
      ASSERT_EQ(std::memcmp(g, e, static_cast<std::size_t>(kW * bytes)), 0)
          << "row " << y << ", " << firstDifference(g, e, static_cast<std::size_t>(kW * bytes), bytes);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ClassPainterBlockTest, ::testing::Values(24, 32),
                         [](const ::testing::TestParamInfo<std::int32_t>& row) {
                           return "Bits" + std::to_string(row.param);
                         });

}  // namespace
