#include "app/core/base/picture_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::imagesEqual;

// What the pages were written to do: scale the whole picture to the used size,
// then copy the block at the start point.
CImage scaleThenCrop(const CImage& picture, SIZE used, POINT start, SIZE block, Interpolation mode) {
  CImage whole;
  // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_TRUE(whole.Create(used.cx, used.cy, 32));
  picture.Draw(whole, RECT{0, 0, used.cx, used.cy}, RECT{0, 0, picture.GetWidth(), picture.GetHeight()}, mode);
  CImage crop;
  EXPECT_TRUE(crop.Create(block.cx, block.cy, 24));
  whole.BitBlt(crop, 0, 0, block.cx, block.cy, start.x, start.y);
  return crop;
}

struct ExactCase {
  // The start point counts in pixels of the scaled picture, so start plus block must stay within
  // the used size: 64 + 33 = 97 and 40 + 21 = 61 just fit.
  SIZE used;
  POINT start;
};

TEST(PictureSource, ExactRenderEqualsScalingTheWholePictureForEveryFilter) {
  const CImage picture = wizard_testing::PatternPicture(97, 61);
  // Passes a copy, because the reference still draws from the picture in each case below.
  const auto source = PictureSource::fromImage(CImage(picture), SIZE{50, 40});
  ASSERT_TRUE(source);
  const SIZE block{33, 21};
  const ExactCase cases[] = {
      {{97, 61}, {0, 0}},       // zoom 100
      {{97, 61}, {64, 40}},     // flush with the far corner
      {{194, 122}, {101, 57}},  // zoom 200
      {{145, 91}, {13, 70}},    // zoom 150, odd ratio
      {{40, 25}, {7, 4}},       // reduced below the picture
      {{33, 21}, {0, 0}},       // reduced to the block itself
  };
  for (const Interpolation mode : {Interpolation::kNearest, Interpolation::kBilinear, Interpolation::kBicubic}) {
    for (const ExactCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(mode) << " used " << c.used.cx << "x"
                                        << c.used.cy << " start " << c.start.x << "," << c.start.y);
      CImage actual;
      ASSERT_TRUE(actual.Create(block.cx, block.cy, 24));
      source->renderExact(actual, c.used, c.start, mode);
      EXPECT_TRUE(imagesEqual(scaleThenCrop(picture, c.used, c.start, block, mode), actual));
    }
  }
}

TEST(PictureSource, FastRenderStaysCloseToTheExactOne) {
  const auto source = PictureSource::fromImage(wizard_testing::PatternPicture(900, 700), SIZE{100, 100});
  ASSERT_GE(source->levelCount(), 3u);
  // A smooth picture: the pattern above aliases by design, so compare on a ramp.
  CImage ramp;
  ASSERT_TRUE(ramp.Create(900, 700, 24));
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 900; ++x) ramp.SetPixel(x, y, RGB(x * 255 / 899, y * 255 / 699, 128));
  const auto smooth = PictureSource::fromImage(std::move(ramp), SIZE{100, 100});
  CImage exact, fast;
  ASSERT_TRUE(exact.Create(120, 80, 24));
  ASSERT_TRUE(fast.Create(120, 80, 24));
  // At a third of the picture's size, this zoom falls between the halvings 450x350 and 225x175, so
  // neither fits it exactly.
  smooth->renderExact(exact, SIZE{300, 233}, POINT{40, 60});
  smooth->renderFast(fast, SIZE{300, 233}, POINT{40, 60});
  int worst = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 120; ++x) {
      const COLORREF a = exact.GetPixel(x, y), b = fast.GetPixel(x, y);
      // Blue is 128 across the ramp, so just red and green can reveal a shift.
      worst = std::max({worst, std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b))});
    }
  }
  // One output pixel changes red by about 0.85 (255 / 300) and green by about 1.09 (255 / 233), so
  // 3 levels allow a shift of roughly three pixels.
  EXPECT_LE(worst, 3);
}

TEST(PictureSource, HalvingAveragesBlocksAndKeepsOddEdges) {
  CImage image = testing_support::makeImage(3, 3, RGB(10, 20, 30));
  image.SetPixel(0, 0, RGB(50, 20, 30));
  image.SetPixel(2, 0, RGB(30, 20, 30));  // odd column: averaged with the pixel below
  const CImage half = HalveImage(image);
  // Odd sizes round up: 3 becomes 2, and the last column and row have no partner to average with.
  ASSERT_EQ(half.GetWidth(), 2);
  ASSERT_EQ(half.GetHeight(), 2);
  // The added 2 is half the divisor and rounds to nearest: 82 / 4 gives 20.
  EXPECT_EQ(half.GetPixel(0, 0), RGB((50 + 10 + 10 + 10 + 2) / 4, 20, 30));
  EXPECT_EQ(half.GetPixel(1, 0), RGB((30 + 10 + 1) / 2, 20, 30));
  // The far corner has neither a right nor a lower neighbour, so it is carried over unchanged.
  EXPECT_EQ(half.GetPixel(1, 1), RGB(10, 20, 30));
  // A side of one pixel ends the halving with a null image, even if the other side is longer.
  EXPECT_TRUE(HalveImage(testing_support::makeImage(1, 5)).IsNull());
}

TEST(PictureSource, HalvingIsTheBoxAverageAtEverySizeAndDepth) {
  // The vector path takes four output pixels at a time; widths around its
  // steps, odd and even sides, and both pixel depths must all give the plain
  // 2 x 2 average, and the row padding must come out cleared.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (const std::int32_t bpp : {24, 32}) {
    for (std::int32_t w = 2; w <= 37; ++w) {
      for (const std::int32_t h : {2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << bpp << " bpp, " << w << " x " << h);
        CImage image;
        ASSERT_TRUE(image.Create(w, h, bpp));
        for (std::int32_t y = 0; y < h; ++y)
          for (std::int32_t x = 0; x < w; ++x) image.SetPixel(x, y, RGB(next(), next(), next()));
        const CImage half = HalveImage(image);
        ASSERT_EQ(half.GetWidth(), (w + 1) / 2);
        ASSERT_EQ(half.GetHeight(), (h + 1) / 2);
        for (std::int32_t y = 0; y < half.GetHeight(); ++y) {
          for (std::int32_t x = 0; x < half.GetWidth(); ++x) {
            const std::int32_t x1 = std::min(2 * x + 1, w - 1), y1 = std::min(2 * y + 1, h - 1);
            const COLORREF p[4] = {image.GetPixel(2 * x, 2 * y), image.GetPixel(x1, 2 * y), image.GetPixel(2 * x, y1),
                                   image.GetPixel(x1, y1)};
            // An odd edge averages two pixels, a corner one: (a + a + 1) / 2 = a.
            const int n = (x1 == 2 * x ? 1 : 2) * (y1 == 2 * y ? 1 : 2);
            auto average = [&](auto channel) {
              int sum = 0;
              for (int k = 0; k < 4; ++k) {
                const bool counted = (k % 2 == 0 || x1 != 2 * x) && (k < 2 || y1 != 2 * y);
                sum += counted ? channel(p[k]) : 0;
              }
              return (sum + n / 2) / n;
            };
            const COLORREF expected =
                RGB(average([](COLORREF c) { return GetRValue(c); }), average([](COLORREF c) { return GetGValue(c); }),
                    average([](COLORREF c) { return GetBValue(c); }));
            ASSERT_EQ(half.GetPixel(x, y), expected) << "at " << x << ", " << y;
          }
        }
        const std::size_t used = static_cast<std::size_t>(half.GetWidth()) * 3;
        for (std::int32_t y = 0; y < half.GetHeight(); ++y) {
          const std::uint8_t* row = half.GetBits() + static_cast<std::ptrdiff_t>(y) * half.GetPitch();
          for (std::size_t i = used; i < static_cast<std::size_t>(-half.GetPitch()); ++i) ASSERT_EQ(row[i], 0) << y;
        }
      }
    }
  }
}

TEST(PictureSource, GlimpseTellsThePhotosOwnSizeAndFitsTheBox) {
  const testing_support::TempFolder temp;
  const CImage picture = wizard_testing::PatternPicture(400, 100);
  ASSERT_EQ(picture.Save(temp.path() / "wide.bmp"), ImageStatus::kOk);
  ImageStatus status = ImageStatus::kMalformed;
  const std::optional<PictureGlimpse> glimpse =
      PictureSource::glimpse(temp.path() / "wide.bmp", SIZE{200, 200}, status);
  ASSERT_TRUE(glimpse.has_value());
  EXPECT_EQ(status, ImageStatus::kOk);
  EXPECT_EQ(glimpse->size, (SIZE{400, 100}));
  const auto whole = PictureSource::fromImage(picture, SIZE{200, 200});
  EXPECT_EQ(glimpse->fitted.GetWidth(), whole->fitted().GetWidth());
  EXPECT_EQ(glimpse->fitted.GetHeight(), whole->fitted().GetHeight());

  EXPECT_FALSE(PictureSource::glimpse(temp.path() / "missing.jpg", SIZE{200, 200}, status).has_value());
  EXPECT_EQ(status, ImageStatus::kCannotOpen);
}

TEST(PictureSource, FitIntoBoxKeepsTheAspect) {
  // Relatively wider box: full height, centred horizontally; else full width.
  EXPECT_EQ(PictureSource::fitIntoBox(SIZE{100, 100}, RECT{10, 20, 210, 120}), (RECT{110 - 50, 20, 160, 120}));
  // Full width gives a scale of 0.5 and a height of 50, leaving (200 - 50) / 2 = 75 above.
  EXPECT_EQ(PictureSource::fitIntoBox(SIZE{400, 100}, RECT{0, 0, 200, 200}), (RECT{0, 75, 200, 125}));
  EXPECT_EQ(PictureSource::fitIntoBox(SIZE{0, 100}, RECT{0, 0, 200, 200}), (RECT{0, 0, 0, 0}));
  const auto source = PictureSource::fromImage(wizard_testing::PatternPicture(400, 100), SIZE{200, 200});
  // The fitted image has the scaled size itself, not the box's size with margins.
  EXPECT_EQ(source->fitted().GetWidth(), 200);
  EXPECT_EQ(source->fitted().GetHeight(), 50);
}

}  // namespace
