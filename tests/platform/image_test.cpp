#include "platform/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

// A colour that names its pixel, so a misplaced copy shows where it came from.
constexpr COLORREF marker(std::int32_t x, std::int32_t y) {
  return RGB(static_cast<std::uint8_t>(10 + x * 20), static_cast<std::uint8_t>(10 + y * 20), 77);
}

CImage markedImage(std::int32_t w, std::int32_t h, std::int32_t bpp = 24) {
  CImage image = makeImage(w, h, 0, bpp);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) setPixelAt(image, x, y, marker(x, y));
  return image;
}

// --- Layout -----------------------------------------------------------------

TEST(ImageLayout, PitchIsNegativeAlignedRowBytes) {
  struct Case {
    std::int32_t width, bpp, pitch;
  };
  const Case cases[] = {
      {1, 24, -4},  {2, 24, -8}, {3, 24, -12}, {4, 24, -12},  // 3 bytes a pixel, padded to words
      {5, 24, -16}, {1, 32, -4}, {3, 32, -12},
  };
  for (const Case& c : cases) {
    CImage image;
    ASSERT_TRUE(image.Create(c.width, 3, c.bpp));
    EXPECT_EQ(image.GetPitch(), c.pitch) << c.width << "x3 at " << c.bpp;
    EXPECT_EQ(image.GetBPP(), c.bpp);
    EXPECT_EQ(image.GetWidth(), c.width);
    EXPECT_EQ(image.GetHeight(), 3);
  }
}

TEST(ImageLayout, BitsAddressTheTopRowAndRowsRunBottomUpInMemory) {
  CImage image;
  ASSERT_TRUE(image.Create(5, 4, 24));
  // The bottom row has the lowest address: the buffer is stored bottom-up.
  const std::uint8_t* bottom = image.GetBits() + 3 * image.GetPitch();
  EXPECT_LT(bottom, image.GetBits());
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 5; ++x) image.SetPixel(x, y, marker(x, y));
  for (std::int32_t y = 0; y < 4; ++y) {
    for (std::int32_t x = 0; x < 5; ++x) {
      const std::uint8_t* p = image.GetBits() + y * image.GetPitch() + x * 3;
      EXPECT_EQ(RGB(p[2], p[1], p[0]), marker(x, y)) << x << "," << y;  // bytes are blue, green, red
      EXPECT_EQ(image.GetPixel(x, y), marker(x, y));
    }
  }
  // The pixel right after the top row's padding is nothing of ours: the top
  // row is the last one in memory, so the row below it starts one pitch lower.
  EXPECT_EQ(bottom + 4 * -image.GetPitch(), image.GetBits() - image.GetPitch());
}

TEST(ImageLayout, NewImageIsBlackIncludingPadding) {
  CImage image;
  ASSERT_TRUE(image.Create(3, 2, 24));
  const std::uint8_t* bottom = image.GetBits() + image.GetPitch();
  for (std::int32_t i = 0; i < 2 * -image.GetPitch(); ++i) EXPECT_EQ(bottom[i], 0) << i;
}

TEST(ImageLayout, ThirtyTwoBitPixels) {
  CImage image;
  ASSERT_TRUE(image.Create(3, 2, 32));
  image.SetPixel(2, 1, RGB(1, 2, 3));
  const std::uint8_t* p = image.GetBits() + image.GetPitch() + 2 * 4;
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(image.GetPixel(2, 1), RGB(1, 2, 3));
}

TEST(ImageCreate, RefusesBadDepthsAndSizes) {
  struct Case {
    std::int32_t w, h, bpp;
    const char* why;
  };
  const Case cases[] = {
      {4, 4, 8, "8 bits"},
      {4, 4, 16, "16 bits"},
      {4, 4, 0, "0 bits"},
      {0, 4, 24, "no width"},
      {4, 0, 24, "no height"},
      {-4, 4, 24, "negative width"},
      {4, -4, 24, "negative height"},
      {kMaxImageSide + 1, 1, 24, "too wide"},
      {1, kMaxImageSide + 1, 24, "too tall"},
      {20'000, 10'000, 24, "too many pixels"},
      {INT_MAX, INT_MAX, 32, "overflowing product"},
  };
  for (const Case& c : cases) {
    CImage image = makeImage(2, 2, RGB(9, 9, 9));
    EXPECT_FALSE(image.Create(c.w, c.h, c.bpp)) << c.why;
    // A failed Create still drops the old picture.
    EXPECT_TRUE(image.IsNull()) << c.why;
    EXPECT_EQ(image.GetWidth(), 0) << c.why;
    EXPECT_EQ(image.GetBits(), nullptr) << c.why;
  }
}

TEST(ImageCreate, ReplacesAnOldPictureWithBlack) {
  CImage image = makeImage(2, 2, RGB(9, 9, 9));
  ASSERT_TRUE(image.Create(3, 1, 32));
  EXPECT_EQ(image.GetWidth(), 3);
  EXPECT_EQ(image.GetPixel(0, 0), 0u);
  image.Destroy();
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(image.GetPitch(), 0);
}

TEST(ImagePixels, OutsideReadsZeroAndWritesNothing) {
  CImage image = makeImage(2, 2, RGB(5, 6, 7));
  const CImage before = image;
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(image.GetPixel(x, y), 0u);
    image.SetPixel(x, y, RGB(255, 255, 255));
  }
  EXPECT_TRUE(imagesEqual(before, image));
  CImage empty;
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
  empty.SetPixel(0, 0, 1);
}

TEST(ImageCopy, CopiesAreDeepAndMovesLeaveEmpty) {
  CImage original = markedImage(3, 2);
  CImage copy(original);
  copy.SetPixel(0, 0, RGB(1, 1, 1));
  EXPECT_EQ(original.GetPixel(0, 0), marker(0, 0));
  EXPECT_NE(copy.GetBits(), original.GetBits());

  CImage assigned = makeImage(7, 7);
  assigned = original;
  EXPECT_TRUE(imagesEqual(original, assigned));

  CImage moved(std::move(copy));
  EXPECT_EQ(moved.GetPixel(0, 0), RGB(1, 1, 1));
  EXPECT_TRUE(copy.IsNull());  // NOLINT(bugprone-use-after-move): the state is part of the contract
  EXPECT_EQ(copy.GetWidth(), 0);
  assigned = std::move(moved);
  EXPECT_EQ(assigned.GetPixel(0, 0), RGB(1, 1, 1));
  EXPECT_TRUE(moved.IsNull());  // NOLINT(bugprone-use-after-move)
}

// --- BitBlt -----------------------------------------------------------------

constexpr COLORREF kUntouched = RGB(200, 201, 202);

// What BitBlt must leave in a 6x5 target filled with kUntouched after copying
// from a 4x3 marked source: a target pixel changes exactly when it lies in the
// block and its source pixel lies in the source.
CImage expectedBlit(std::int32_t xDest, std::int32_t yDest, std::int64_t w, std::int64_t h, std::int32_t xSrc,
                    std::int32_t ySrc) {
  CImage expected = makeImage(6, 5, kUntouched);
  for (std::int64_t y = 0; y < 5; ++y) {
    for (std::int64_t x = 0; x < 6; ++x) {
      const std::int64_t sx = x - xDest + xSrc, sy = y - yDest + ySrc;
      const bool inBlock = x >= xDest && x < xDest + w && y >= yDest && y < yDest + h;
      if (inBlock && sx >= 0 && sx < 4 && sy >= 0 && sy < 3)
        setPixelAt(expected, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                   marker(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy)));
    }
  }
  return expected;
}

TEST(ImageBitBlt, ClipsAgainstBothImages) {
  struct Case {
    std::int32_t xDest, yDest, w, h, xSrc, ySrc;
    const char* what;
  };
  const Case cases[] = {
      {0, 0, 4, 3, 0, 0, "whole source at the origin"},
      {1, 1, 2, 2, 1, 0, "inner block"},
      {-2, -1, 4, 3, 0, 0, "negative target corner"},
      {4, 3, 4, 3, 0, 0, "hanging over the right and bottom edges"},
      {-1, 0, 10, 10, 0, 0, "block larger than both"},
      {0, 0, 4, 3, -2, -1, "negative source corner"},
      {2, 1, 4, 3, 3, 2, "source corner near its end"},
      {6, 0, 4, 3, 0, 0, "right of the target"},
      {0, 5, 4, 3, 0, 0, "below the target"},
      {-4, 0, 4, 3, 0, 0, "left of the target"},
      {0, 0, 4, 3, 4, 0, "right of the source"},
      {0, 0, 4, 3, 0, -3, "above the source"},
      {0, 0, 0, 3, 0, 0, "no width"},
      {0, 0, 4, -1, 0, 0, "negative height"},
      {INT_MAX, 0, INT_MAX, 3, 0, 0, "sums that overflow 32 bits"},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, "far negative target"},
      {0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN, "far negative source"},
  };
  const CImage source = markedImage(4, 3);
  for (const Case& c : cases) {
    CImage target = makeImage(6, 5, kUntouched);
    source.BitBlt(target, c.xDest, c.yDest, c.w, c.h, c.xSrc, c.ySrc);
    EXPECT_TRUE(imagesEqual(expectedBlit(c.xDest, c.yDest, c.w, c.h, c.xSrc, c.ySrc), target)) << c.what;
  }
}

TEST(ImageBitBlt, WideArgumentsClipByTheirTrueSums) {
  // Blocks computed from layout numbers may pass the 32-bit range; the block
  // still ends where its true sum says.
  const CImage source = markedImage(4, 3);
  CImage target = makeImage(6, 5, kUntouched);
  // Starts 3e9 columns to the left and reaches two columns into both images.
  source.copyBlock(target, -3'000'000'000LL, 1, 3'000'000'002LL, 2, -3'000'000'000LL, 0);
  EXPECT_TRUE(imagesEqual(expectedBlit(0, 1, 2, 2, 0, 0), target));
}

TEST(ImageBitBlt, ConvertsBetweenDepths) {
  const CImage source24 = markedImage(4, 3, 24);
  CImage target32 = makeImage(6, 5, kUntouched, 32);
  // Make the fourth bytes non-zero to see that the copy sets them.
  for (std::int32_t y = 0; y < 5; ++y) target32.GetBits()[y * target32.GetPitch() + 3] = 0xAB;
  source24.BitBlt(target32, 0, 0, 4, 3);
  CImage back = makeImage(6, 5, kUntouched, 24);
  target32.BitBlt(back, 0, 0, 6, 5);
  EXPECT_TRUE(imagesEqual(expectedBlit(0, 0, 4, 3, 0, 0), back));
  EXPECT_EQ(target32.GetBits()[3], 0);                               // copied pixel
  EXPECT_EQ(target32.GetBits()[4 * target32.GetPitch() + 3], 0xAB);  // row 4 was not in the block
}

TEST(ImageBitBlt, OverlappingCopyWithinOneImage) {
  struct Case {
    std::int32_t xDest, yDest, xSrc, ySrc;
  };
  // Every direction of overlap: down-right, up-left, straight down, left.
  const Case cases[] = {{2, 2, 0, 0}, {0, 0, 2, 2}, {0, 3, 0, 0}, {0, 0, 1, 0}, {3, 0, 0, 1}};
  for (const Case& c : cases) {
    CImage image = markedImage(8, 7);
    const CImage snapshot = image;
    CImage expected = image;
    snapshot.BitBlt(expected, c.xDest, c.yDest, 5, 4, c.xSrc, c.ySrc);
    image.BitBlt(image, c.xDest, c.yDest, 5, 4, c.xSrc, c.ySrc);
    EXPECT_TRUE(imagesEqual(expected, image)) << c.xSrc << "," << c.ySrc << " -> " << c.xDest << "," << c.yDest;
  }
}

TEST(ImageBitBlt, EmptyImagesCopyNothing) {
  CImage empty;
  CImage target = makeImage(2, 2, kUntouched);
  empty.BitBlt(target, 0, 0, 2, 2);
  markedImage(2, 2).BitBlt(empty, 0, 0, 2, 2);
  EXPECT_TRUE(imagesEqual(makeImage(2, 2, kUntouched), target));
  EXPECT_TRUE(empty.IsNull());
}

// --- Draw -------------------------------------------------------------------

TEST(ImageDraw, NearestRepeatsPixelsEvenlyOnIntegerScale) {
  const CImage source = markedImage(3, 2);
  for (const std::int32_t k : {1, 2, 3, 5}) {
    CImage target = makeImage(3 * k, 2 * k);
    source.Draw(target, RECT{0, 0, 3 * k, 2 * k}, RECT{0, 0, 3, 2}, Interpolation::kNearest);
    for (std::int32_t y = 0; y < 2 * k; ++y)
      for (std::int32_t x = 0; x < 3 * k; ++x)
        ASSERT_EQ(pixelAt(target, x, y), marker(x / k, y / k)) << "scale " << k << " at " << x << "," << y;
  }
}

TEST(ImageDraw, NearestShrinkAndClipping) {
  const CImage source = markedImage(8, 6);
  // Halving takes every second pixel, centred: pixel 2i+1.
  CImage half = makeImage(4, 3);
  source.Draw(half, RECT{0, 0, 4, 3}, RECT{0, 0, 8, 6}, Interpolation::kNearest);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(half, x, y), marker(2 * x + 1, 2 * y + 1));

  // A target rectangle hanging over every edge: the mapping is kept, the
  // outside simply is not written.
  CImage target = makeImage(4, 3, kUntouched);
  source.Draw(target, RECT{-2, -1, 6, 5}, RECT{0, 0, 8, 6}, Interpolation::kNearest);
  for (std::int32_t y = 0; y < 3; ++y)
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(target, x, y), marker(x + 2, y + 1));
}

TEST(ImageDraw, FilteredCopyAtSameSizeIsExact) {
  const CImage source = markedImage(7, 5);
  for (const Interpolation mode : {Interpolation::kNearest, Interpolation::kBilinear, Interpolation::kBicubic}) {
    CImage target = makeImage(7, 5);
    source.Draw(target, RECT{0, 0, 7, 5}, RECT{0, 0, 7, 5}, mode);
    EXPECT_TRUE(imagesEqual(source, target)) << static_cast<int>(mode);
  }
}

TEST(ImageDraw, FlatSourceStaysFlat) {
  constexpr COLORREF kFlat = RGB(37, 142, 250);
  // The flat part is surrounded by other colours, which the filters must not
  // pull in: samples stay inside the source rectangle.
  CImage source = markedImage(12, 10);
  const CImage flat = makeImage(7, 5, kFlat);
  flat.BitBlt(source, 3, 2, 7, 5);
  const RECT srcRect{3, 2, 10, 7};
  struct Case {
    RECT dest;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 23, 11}, "enlarged"},
      {{2, 1, 5, 3}, "reduced"},
      {{0, 0, 1, 1}, "one pixel"},
      {{-5, -5, 40, 3}, "clipped and stretched"},
  };
  for (const Interpolation mode : {Interpolation::kBilinear, Interpolation::kBicubic}) {
    for (const Case& c : cases) {
      CImage target = makeImage(24, 12, kUntouched);
      source.Draw(target, c.dest, srcRect, mode);
      const RECT written = IntersectRects(c.dest, RECT{0, 0, 24, 12});
      for (std::int32_t y = 0; y < 12; ++y) {
        for (std::int32_t x = 0; x < 24; ++x) {
          const COLORREF want = PtInRect(written, POINT{x, y}) ? kFlat : kUntouched;
          ASSERT_EQ(pixelAt(target, x, y), want)
              << c.what << " mode " << static_cast<int>(mode) << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(ImageDraw, FiltersAverageWhenHalving) {
  // Columns alternate black and white; halving must give grey, not one of
  // them as point sampling would. (The outermost columns lean towards their
  // repeated edge pixel, so only inner ones are checked.)
  CImage stripes = makeImage(16, 2);
  for (std::int32_t x = 1; x < 16; x += 2)
    for (std::int32_t y = 0; y < 2; ++y) setPixelAt(stripes, x, y, RGB(255, 255, 255));
  for (const Interpolation mode : {Interpolation::kBilinear, Interpolation::kBicubic}) {
    CImage half = makeImage(8, 1);
    stripes.Draw(half, RECT{0, 0, 8, 1}, RECT{0, 0, 16, 2}, mode);
    for (std::int32_t x = 1; x < 7; ++x) {
      const int grey = GetRValue(pixelAt(half, x, 0));
      EXPECT_NEAR(grey, 128, 3) << "mode " << static_cast<int>(mode) << " column " << x;
    }
  }
}

TEST(ImageDraw, BilinearEnlargementInterpolatesBetweenNeighbours) {
  CImage ramp = makeImage(2, 1);
  setPixelAt(ramp, 1, 0, RGB(200, 100, 40));
  CImage wide = makeImage(8, 1);
  ramp.Draw(wide, RECT{0, 0, 8, 1}, RECT{0, 0, 2, 1}, Interpolation::kBilinear);
  // Edges repeat the end pixels; in between the red channel climbs steadily.
  EXPECT_EQ(pixelAt(wide, 0, 0), 0u);
  EXPECT_EQ(pixelAt(wide, 7, 0), RGB(200, 100, 40));
  for (std::int32_t x = 1; x < 8; ++x) EXPECT_GE(GetRValue(pixelAt(wide, x, 0)), GetRValue(pixelAt(wide, x - 1, 0)));
  EXPECT_NEAR(GetRValue(pixelAt(wide, 3, 0)), 75, 2);  // centre 3.5 / 4 - 0.5 = 0.375 of the way
}

TEST(ImageDraw, DegenerateRectanglesAndSelfDrawing) {
  const CImage source = markedImage(4, 4);
  const RECT full{0, 0, 4, 4};
  const RECT nothing[] = {{0, 0, 0, 4}, {2, 2, 1, 1}, {4, 0, 8, 4}, {-9, -9, -1, -1}};
  for (const Interpolation mode : {Interpolation::kNearest, Interpolation::kBicubic}) {
    for (const RECT& r : nothing) {
      CImage target = makeImage(4, 4, kUntouched);
      source.Draw(target, r, full, mode);  // empty target rectangle, or outside the target
      source.Draw(target, full, r, mode);  // empty source rectangle, or outside the source
      EXPECT_TRUE(imagesEqual(makeImage(4, 4, kUntouched), target));
    }
  }
  // Drawing an image onto itself reads the picture as it was before.
  CImage self = markedImage(4, 4);
  self.Draw(self, RECT{0, 0, 4, 4}, RECT{0, 0, 2, 2}, Interpolation::kNearest);
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(self, x, y), marker(x / 2, y / 2));
}

TEST(ImageDraw, ExtremeRectanglesAreSafe) {
  // Sides of 2^32 pixels: every product and sum must stay in range.
  const CImage source = markedImage(4, 4);
  const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  for (const Interpolation mode : {Interpolation::kNearest, Interpolation::kBilinear, Interpolation::kBicubic}) {
    CImage target = makeImage(3, 3, kUntouched);
    source.Draw(target, huge, huge, mode);
    // Both rectangles are the same, so the mapping is one to one.
    EXPECT_EQ(pixelAt(target, 1, 2), marker(1, 2)) << static_cast<int>(mode);
    source.Draw(target, RECT{0, 0, 3, 3}, huge, mode);
    source.Draw(target, huge, RECT{1, 1, 2, 2}, mode);
    EXPECT_EQ(pixelAt(target, 2, 0), marker(1, 1)) << static_cast<int>(mode);
  }
}

// --- Load and save ----------------------------------------------------------

std::uint32_t le32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

TEST(ImageSave, WritesABottomUp24BitInfoHeaderBitmap) {
  CImage image = markedImage(5, 3);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(image.SaveToMemory(bytes), ImageStatus::kOk);
  ASSERT_EQ(bytes.size(), 54u + 16u * 3u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(le32At(bytes, 2), bytes.size());  // bfSize
  EXPECT_EQ(le32At(bytes, 10), 54u);          // bfOffBits
  EXPECT_EQ(le32At(bytes, 14), 40u);          // BITMAPINFOHEADER
  EXPECT_EQ(le32At(bytes, 18), 5u);
  EXPECT_EQ(le32At(bytes, 22), 3u);  // positive height: bottom-up
  EXPECT_EQ(bytes[28], 24);
  EXPECT_EQ(le32At(bytes, 30), 0u);  // BI_RGB
  // The first stored row is the bottom one.
  EXPECT_EQ(RGB(bytes[56], bytes[55], bytes[54]), marker(0, 2));
}

TEST(ImageSave, RoundTripsEveryRowPadding) {
  for (const std::int32_t bpp : {24, 32}) {
    for (std::int32_t width = 1; width <= 5; ++width) {
      const CImage image = markedImage(width, 3, bpp);
      std::vector<std::uint8_t> bytes;
      ASSERT_EQ(image.SaveToMemory(bytes), ImageStatus::kOk);
      CImage loaded;
      ASSERT_EQ(loaded.LoadFromMemory(bytes), ImageStatus::kOk);
      EXPECT_EQ(loaded.GetBPP(), 24);
      EXPECT_TRUE(imagesEqual(image, loaded)) << width << " wide at " << bpp;
    }
  }
}

TEST(ImageSave, EmptyImageIsNotSaved) {
  CImage empty;
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_NE(empty.SaveToMemory(bytes), ImageStatus::kOk);
  EXPECT_TRUE(bytes.empty());
}

class ImageFiles : public ::testing::Test {
 protected:
  testing_support::TempFolder temp_;
  const std::filesystem::path& folder_ = temp_.path();
};

TEST_F(ImageFiles, SaveAndLoadMatchNamesWithoutRegardToCase) {
  const CImage image = markedImage(4, 3);
  ASSERT_EQ(image.Save(folder_ / "SkinMaker.bmp"), ImageStatus::kOk);
  CImage loaded;
  ASSERT_EQ(loaded.Load(folder_ / "skinmaker.BMP"), ImageStatus::kOk);
  EXPECT_TRUE(imagesEqual(image, loaded));
}

TEST_F(ImageFiles, FailuresLeaveTheImageEmpty) {
  {
    std::ofstream text(folder_ / "notes.bmp");
    text << "hello";
  }
  // A pipe would block a plain open forever; a dangling link names nothing.
  ASSERT_EQ(::mkfifo((folder_ / "pipe.bmp").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder_ / "gone.bmp", folder_ / "link.bmp");
  struct Case {
    std::filesystem::path path;
    ImageStatus status;
  };
  const Case cases[] = {
      {folder_ / "missing.bmp", ImageStatus::kCannotOpen},  {folder_, ImageStatus::kCannotOpen},  // a folder
      {folder_ / "notes.bmp", ImageStatus::kUnknownFormat}, {folder_ / "pipe.bmp", ImageStatus::kCannotOpen},
      {folder_ / "link.bmp", ImageStatus::kCannotOpen},
  };
  for (const Case& c : cases) {
    CImage image = markedImage(2, 2);
    EXPECT_EQ(image.Load(c.path), c.status) << c.path;
    EXPECT_TRUE(image.IsNull()) << c.path;
  }
  CImage image = markedImage(2, 2);
  EXPECT_EQ(image.Save(folder_ / "no" / "such" / "folder.bmp"), ImageStatus::kCannotWrite);
  EXPECT_EQ(image.LoadFromMemory({}), ImageStatus::kUnknownFormat);
  EXPECT_TRUE(image.IsNull());
}

TEST_F(ImageFiles, LoadDecodesAsFromMemory) {
  // A BMP's rows are read from the file into the image, the rest through the
  // same decoder as bytes in memory: same status, same pixels.
  std::vector<std::uint8_t> saved;
  ASSERT_EQ(markedImage(7, 5).SaveToMemory(saved), ImageStatus::kOk);
  const std::string bmp(saved.begin(), saved.end());
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "B"},
      {"signature only", "BM"},
      {"headers only", bmp.substr(0, 54)},
      {"last row cut", bmp.substr(0, bmp.size() - 5)},
      {"whole", bmp},
      {"bytes after the pixels", bmp + "trailing"},
  };
  for (const Case& c : cases) {
    temp_.write("case.bmp", c.bytes);
    CImage fromFile = markedImage(2, 2), fromMemory;
    const ImageStatus status =
        fromMemory.LoadFromMemory({reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()});
    EXPECT_EQ(fromFile.Load(folder_ / "case.bmp"), status) << c.what;
    EXPECT_TRUE(imagesEqual(fromMemory, fromFile)) << c.what;
  }
}

// --- Large buffers ------------------------------------------------------------

// The VmFlags line of the mapping that holds `address` in /proc/self/smaps;
// empty when there is none.
std::string mappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

TEST(ImageBuffers, LargeBuffersStartOnHugePageBoundaries) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto lowest = [](const CImage& image) {
    return image.GetBits() + static_cast<std::ptrdiff_t>(image.GetHeight() - 1) * image.GetPitch();
  };
  const auto bytes = [](const CImage& image) {
    return static_cast<std::size_t>(image.GetHeight()) * static_cast<std::size_t>(-image.GetPitch());
  };
  // 1183 x 1183 at 24 bits is the smallest square past the threshold.
  CImage cleared, uncleared;
  ASSERT_TRUE(cleared.Create(1183, 1183, 24));
  ASSERT_GE(bytes(cleared), kHugePageBufferBytes);
  ASSERT_TRUE(uncleared.createUncleared(1500, 1000, 32));
  for (const CImage* image : {&cleared, &uncleared})
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lowest(*image)) % kHugePage, 0u);
  // Create still clears every byte, padding included.
  const std::uint8_t* p = lowest(cleared);
  EXPECT_TRUE(std::all_of(p, p + bytes(cleared), [](std::uint8_t b) { return b == 0; }));

  // A copy is large too, and the same.
  setPixelAt(cleared, 1182, 0, RGB(1, 2, 3));
  const CImage copy(cleared);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(lowest(copy)) % kHugePage, 0u);
  EXPECT_TRUE(imagesEqual(cleared, copy));

  // The kernel was asked for huge pages ("hg"), where it has them.
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "no transparent huge pages in this kernel";
  EXPECT_NE(mappingFlags(lowest(cleared)).find(" hg"), std::string::npos) << mappingFlags(lowest(cleared));
}

TEST(ImageStatusText, EveryStatusHasItsOwnText) {
  std::set<std::string> texts;
  for (const ImageStatus s :
       {ImageStatus::kOk, ImageStatus::kCannotOpen, ImageStatus::kCannotWrite, ImageStatus::kUnknownFormat,
        ImageStatus::kMalformed, ImageStatus::kUnsupported, ImageStatus::kTooLarge}) {
    const std::string text = ImageStatusText(s);
    EXPECT_FALSE(text.empty());
    texts.insert(text);
  }
  EXPECT_EQ(texts.size(), 7u);
}

}  // namespace
