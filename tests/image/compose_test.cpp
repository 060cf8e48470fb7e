/*
 * Checks how CImageControl cuts a background picture into its preview, clean and skin pictures,
 * and how it pastes a mini picture into the band samples. The source pictures carry their own
 * coordinates in the colour of each pixel, so a result shows exactly which part was copied and
 * where it landed. SetBGImage is tried with its second argument as 0, where the picture becomes
 * the main window, and as 1, where fixed regions are cut out of a whole skin. Parts of a region
 * beyond the picture's edge are expected to be black.
 */
#include "engine/image/image_control.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

// Stands for "nothing was copied here". That reading works because a coded pixel is never black.
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A colour that names its own coordinates, so that every copied pixel shows
// where it came from. Never black (blue is at least 1).
constexpr COLORREF code(std::int32_t x, std::int32_t y) {
  // Red and green hold the low bytes of x and y, blue holds the bits above them plus 1. Pixel
  // (549, 499) becomes RGB(37, 243, 34): 1 + 2 * 16 + 1 = 34. For the picture sizes used here no
  // two positions share a colour.
  return RGB(static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>(y & 0xFF),
             static_cast<std::uint8_t>(1 + (x >> 8) * 16 + (y >> 8)));
}

CImage codedPicture(std::int32_t width, std::int32_t height, std::int32_t bpp = 24) {
  CImage picture = makeImage(width, height, 0, bpp);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) setPixelAt(picture, x, y, code(x, y));
  }
  return picture;
}

// Checks that `image` has the given size and that pixel (x, y) is the
// picture's pixel (x + sx, y + sy) where that lies inside the picture's
// width x height, black elsewhere.
::testing::AssertionResult isRegion(const CImage& image, std::int32_t width, std::int32_t height, std::int32_t sx,
                                    std::int32_t sy, std::int32_t pictureWidth, std::int32_t pictureHeight) {
  // The size is compared first, because the pixel loops below read the image at the expected width
  // and height.
  if (image.GetWidth() != width || image.GetHeight() != height) {
    return ::testing::AssertionFailure() << "size " << image.GetWidth() << "x" << image.GetHeight() << ", expected "
                                         << width << "x" << height;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // Only the right and bottom edges are tested, so sx and sy must not be negative.
      const bool inside = x + sx < pictureWidth && y + sy < pictureHeight;
      const COLORREF expected = inside ? code(x + sx, y + sy) : kBlack;
      if (pixelAt(image, x, y) != expected) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << describeColour(pixelAt(image, x, y)) << ", expected "
               << describeColour(expected);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult isBlack(const CImage& image, std::int32_t width, std::int32_t height) {
  // A picture of 0 x 0 makes every position lie outside, so black is expected everywhere.
  return isRegion(image, width, height, 0, 0, 0, 0);
}

TEST(SetBGImage, OnlyMainCopiesThePictureIntoTheMainWindow) {
  CImageControl store;
  const CImage picture = codedPicture(300, 120);
  store.SetBGImage(&picture, 0);
  EXPECT_EQ(store.mainWidth, 300);
  EXPECT_EQ(store.mainHeight, 120);
  EXPECT_TRUE(isRegion(store.previewPictures[0], 300, 120, 0, 0, 300, 120));
  EXPECT_TRUE(isRegion(store.cleanPictures[0], 300, 120, 0, 0, 300, 120));
  EXPECT_TRUE(isRegion(store.skinPictures[0], 300, 120, 0, 0, 300, 120));
  // The equalizer pictures still get made, as wide as the main window and 100 high, but the
  // picture is not copied into them. The remaining skin pictures stay null.
  EXPECT_TRUE(isBlack(store.previewPictures[1], 300, 100));
  EXPECT_TRUE(isBlack(store.cleanPictures[1], 300, 100));
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(store.skinPictures[i].IsNull()) << i;
  EXPECT_EQ(store.previewPictures[0].GetBPP(), 24);
  // The pictures are the store's own: changing one leaves the others.
  setPixelAt(store.previewPictures[0], 0, 0, kBlack);
  EXPECT_EQ(pixelAt(store.cleanPictures[0], 0, 0), code(0, 0));
}

// Expected regions for one skin size. Main window and equalizer are 275 x 100 each, with the
// equalizer always on row 0, so only its x is listed; the lyric and playlist parts list position
// and size.
struct Arrangement {
  const char* what;
  std::int32_t width, height;
  std::int32_t equalizerX;
  std::int32_t lyricX, lyricY, lyricW, lyricH;
  std::int32_t playlistX, playlistY, playlistW, playlistH;
};

const Arrangement kArrangements[] = {
    {"550 x 500", 550, 500, 275, 0, 100, 550, 200, 0, 300, 550, 200},
    {"275 x 500: the equalizer repeats the main window", 275, 500, 0, 0, 100, 275, 200, 0, 300, 275, 200},
    {"550 x 300: the equalizer is the top of the playlist", 550, 300, 275, 0, 100, 275, 200, 275, 0, 275, 300},
};

TEST(SetBGImage, WholeSkinArrangements) {
  for (const Arrangement& a : kArrangements) {
    SCOPED_TRACE(a.what);
    CImageControl store;
    const CImage picture = codedPicture(a.width, a.height);
    // The 1 selects the whole-skin form. The main size then becomes 275 x 100 whatever the size of
    // the picture, unlike the 300 x 120 in the test above.
    store.SetBGImage(&picture, 1);
    EXPECT_EQ(store.mainWidth, 275);
    EXPECT_EQ(store.mainHeight, 100);
    for (const CImage* main : {&store.previewPictures[0], &store.cleanPictures[0], &store.skinPictures[0]}) {
      EXPECT_TRUE(isRegion(*main, 275, 100, 0, 0, a.width, a.height));
    }
    for (const CImage* eq : {&store.previewPictures[1], &store.cleanPictures[1], &store.skinPictures[1]}) {
      EXPECT_TRUE(isRegion(*eq, 275, 100, a.equalizerX, 0, a.width, a.height));
    }
    EXPECT_TRUE(isRegion(store.skinPictures[2], a.lyricW, a.lyricH, a.lyricX, a.lyricY, a.width, a.height));
    EXPECT_TRUE(isRegion(store.skinPictures[3], a.playlistW, a.playlistH, a.playlistX, a.playlistY, a.width, a.height));
  }
}

TEST(SetBGImage, WithoutTheTemplateTheMainAndEqualizerSkinPicturesStayBlack) {
  CImageControl store;
  // Has to come before SetBGImage, which is where the pictures are filled. It affects only skin
  // pictures 0 and 1, which keep their size but stay black; the preview and the playlist picture
  // are still copied.
  store.SetUseTemplate(0);
  const CImage picture = codedPicture(550, 500);
  store.SetBGImage(&picture, 1);
  EXPECT_TRUE(isBlack(store.skinPictures[0], 275, 100));
  EXPECT_TRUE(isBlack(store.skinPictures[1], 275, 100));
  EXPECT_TRUE(isRegion(store.previewPictures[1], 275, 100, 275, 0, 550, 500));
  EXPECT_TRUE(isRegion(store.skinPictures[3], 550, 200, 0, 300, 550, 500));

  CImageControl single;
  single.SetUseTemplate(0);
  single.SetBGImage(&picture, 0);
  // In the single-picture form the black skin picture takes the size of the source, and the clean
  // one is still a full copy.
  EXPECT_TRUE(isBlack(single.skinPictures[0], 550, 500));
  EXPECT_TRUE(isRegion(single.cleanPictures[0], 550, 500, 0, 0, 550, 500));
}

TEST(SetBGImage, UnlistedAndSmallPicturesCopyOnlyWhatExists) {
  {
    SCOPED_TRACE("400 x 250 takes the 550 x 500 regions");
    CImageControl store;
    const CImage picture = codedPicture(400, 250);
    store.SetBGImage(&picture, 1);
    // The region starts at x = 275, so 400 - 275 = 125 columns are copied and the other 150 stay
    // black.
    EXPECT_TRUE(isRegion(store.previewPictures[1], 275, 100, 275, 0, 400, 250));
    EXPECT_TRUE(isRegion(store.skinPictures[2], 550, 200, 0, 100, 400, 250));
    // The playlist region starts at row 300, below the last row of a picture 250 high.
    EXPECT_TRUE(isBlack(store.skinPictures[3], 550, 200));
  }
  {
    SCOPED_TRACE("275 x 180 takes the narrow regions");
    CImageControl store;
    const CImage picture = codedPicture(275, 180);
    store.SetBGImage(&picture, 1);
    EXPECT_TRUE(isRegion(store.cleanPictures[1], 275, 100, 0, 0, 275, 180));
    // Rows 100 to 179 exist, so the upper 80 of the 200 rows are filled.
    EXPECT_TRUE(isRegion(store.skinPictures[2], 275, 200, 0, 100, 275, 180));
  }
  {
    SCOPED_TRACE("100 x 50 is smaller than every region");
    CImageControl store;
    const CImage picture = codedPicture(100, 50);
    store.SetBGImage(&picture, 1);
    EXPECT_TRUE(isRegion(store.previewPictures[0], 275, 100, 0, 0, 100, 50));
    // The equalizer region starts at x = 275, right of the whole picture. A width of 100 gets the
    // wide regions too, as the 550 x 200 playlist below shows.
    EXPECT_TRUE(isBlack(store.previewPictures[1], 275, 100));
    EXPECT_TRUE(isBlack(store.skinPictures[3], 550, 200));
  }
  {
    SCOPED_TRACE("an empty or missing picture");
    CImageControl store;
    const CImage empty;
    // An empty picture gives a main size of 0 and leaves the pictures null instead of making ones
    // without pixels.
    store.SetBGImage(&empty, 0);
    EXPECT_EQ(store.mainWidth, 0);
    EXPECT_TRUE(store.previewPictures[0].IsNull());
    EXPECT_TRUE(store.skinPictures[0].IsNull());
    // The whole-skin regions have fixed sizes, so even a null picture gives full-sized black
    // pictures. The store is the one just used with the empty picture, so that state must not get
    // in the way.
    store.SetBGImage(nullptr, 1);
    EXPECT_TRUE(isBlack(store.previewPictures[0], 275, 100));
    EXPECT_TRUE(isBlack(store.skinPictures[2], 550, 200));
  }
}

TEST(SetBGImage, ThirtyTwoBitPicturesAreConvertedPerRow) {
  CImageControl store;
  // Source pixels take 4 bytes and results 3, so copying rows byte for byte would shift the
  // colours and fail the region checks.
  const CImage picture = codedPicture(550, 300, 32);
  store.SetBGImage(&picture, 1);
  EXPECT_EQ(store.skinPictures[3].GetBPP(), 24);
  EXPECT_TRUE(isRegion(store.skinPictures[3], 275, 300, 275, 0, 550, 300));
  EXPECT_TRUE(isRegion(store.previewPictures[0], 275, 100, 0, 0, 550, 300));
}

TEST(SetBGImage, ASecondCallReplacesTheFirst) {
  CImageControl store;
  const CImage big = codedPicture(550, 500);
  store.SetBGImage(&big, 1);
  const CImage small = codedPicture(200, 150);
  store.SetBGImage(&small, 0);
  EXPECT_TRUE(isRegion(store.previewPictures[0], 200, 150, 0, 0, 200, 150));
  // The first call had filled this picture with the equalizer region. Black at the new width of
  // 200 shows that nothing of it is left over.
  EXPECT_TRUE(isBlack(store.previewPictures[1], 200, 100));
  EXPECT_TRUE(isRegion(store.skinPictures[0], 200, 150, 0, 0, 200, 150));
}

TEST(SetBandMiniImage, TheLastPasteWinsInBothBandSamples) {
  constexpr COLORREF kSample = RGB(40, 50, 60);
  CImageControl store;
  // Index 6 is the band sample. It is set in both arrays, because the paste has to reach the shown
  // image and its source alike.
  store.sampleImages[6] = makeImage(120, 60, kSample);
  store.sampleSources[6] = makeImage(120, 60, kSample);
  const CImage first = makeImage(20, 20, RGB(255, 0, 0));
  store.SetBandMiniImage(&first);
  const CImage second = codedPicture(20, 20);
  store.SetBandMiniImage(&second);
  for (const CImage* sample : {&store.sampleImages[6], &store.sampleSources[6]}) {
    for (std::int32_t y = 0; y < 60; ++y) {
      for (std::int32_t x = 0; x < 120; ++x) {
        // The mini picture goes to (1, 25), so its 20 x 20 pixels cover x 1 to 20 and y 25 to 44.
        // Outside that the sample colour must survive, and red inside would be left from the first
        // paste.
        const bool inside = x >= 1 && x <= 20 && y >= 25 && y <= 44;
        ASSERT_EQ(pixelAt(*sample, x, y), inside ? code(x - 1, y - 25) : kSample) << x << "," << y;
      }
    }
  }
  // A mini picture larger than the sample is clipped to it.
  const CImage large = codedPicture(300, 300);
  store.SetBandMiniImage(&large);
  // The last pixel of the sample is (119, 59), which takes (119 - 1, 59 - 25) = (118, 34) of the
  // mini picture.
  EXPECT_EQ(pixelAt(store.sampleImages[6], 119, 59), code(118, 34));
  // Column 0 lies left of the paste position and keeps the sample colour however large the mini
  // picture is.
  EXPECT_EQ(pixelAt(store.sampleImages[6], 0, 59), kSample);
  // Nothing is compared afterwards; the call only has to return.
  store.SetBandMiniImage(nullptr);
}

}  // namespace
