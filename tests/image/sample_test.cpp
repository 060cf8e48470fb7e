/*
 * Checks how CImageControl paints its sample pictures, with one source and one shown picture per
 * window number. SetSampleBgColor reads the source: where a pixel is exactly a key colour, the
 * shown pixel takes the matching WindowColor entry, otherwise it stays. Windows 4 to 6 also get a
 * vertical gradation in Etc1, and the later tests call its painter, SetSampleGradation, directly.
 * The tests put small pictures straight into the store's arrays, run a call and compare pixels
 * with values worked out by hand.
 */
#include "engine/image/image_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "engine/image/colour.h"
#include "engine/layout/window_color.h"
#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

constexpr COLORREF kShown = RGB(33, 44, 55);  // what the shown sample holds before a repaint
constexpr COLORREF kPlain = RGB(90, 91, 92);  // a source colour that is no key

// Twelve distinct colours for the twelve entries.
WindowColor distinctColours() {
  // The texts are rrggbb in hexadecimal, so 0a0b0c is RGB(0x0a, 0x0b, 0x0c). The three channels
  // differ within an entry and no two entries share a text, so a swapped channel or a swapped
  // entry shows up in a comparison.
  WindowColor c;
  c.FocusFont = u"0a0b0c";
  c.FocusBottom = u"1a1b1c";
  c.Font = u"2a2b2c";
  c.FocusBg = u"3a3b3c";
  c.FocusTop = u"4a4b4c";
  c.Bg = u"5a5b5c";
  c.Bg2 = u"6a6b6c";
  c.Bg3 = u"7a7b7c";
  c.Etc1 = u"8a8b8c";
  c.Etc2 = u"9a9b9c";
  c.Etc3 = u"aaabac";
  c.Etc4 = u"babbbc";
  return c;
}

TEST(SampleColours, EveryKeyColourTakesItsEntryAndOthersKeepTheShownPixel) {
  struct Key {
    COLORREF source;
    COLORREF expected;
  };
  const Key keys[] = {
      {RGB(255, 255, 255), RGB(0x0a, 0x0b, 0x0c)},  // FocusFont
      {RGB(0, 0, 255), RGB(0x1a, 0x1b, 0x1c)},      // FocusBottom
      {RGB(0, 0, 0), RGB(0x2a, 0x2b, 0x2c)},        // Font
      {RGB(255, 0, 0), RGB(0x3a, 0x3b, 0x3c)},      // FocusBg
      {RGB(0, 255, 0), RGB(0x4a, 0x4b, 0x4c)},      // FocusTop
      {RGB(255, 255, 0), RGB(0x5a, 0x5b, 0x5c)},    // Bg
      {RGB(255, 0, 255), RGB(0x6a, 0x6b, 0x6c)},    // Bg2
      {RGB(0, 255, 255), RGB(0x7a, 0x7b, 0x7c)},    // Bg3
      {RGB(128, 0, 0), RGB(0x8a, 0x8b, 0x8c)},      // Etc1
      {RGB(0, 128, 0), RGB(0x9a, 0x9b, 0x9c)},      // Etc2
      {RGB(0, 0, 128), RGB(0xaa, 0xab, 0xac)},      // Etc3
      {RGB(128, 128, 128), RGB(0xba, 0xbb, 0xbc)},  // Etc4
      // Near misses: not key colours, the shown pixel stays.
      {RGB(254, 255, 255), kShown},
      {RGB(128, 0, 1), kShown},
      {RGB(127, 127, 127), kShown},
      {RGB(128, 128, 0), kShown},
      {RGB(255, 128, 0), kShown},
  };
  for (int window = 0; window < 4; ++window) {
    SCOPED_TRACE(window);
    CImageControl store;
    // A 2-row sample: row 1 carries the keys, so a row mix-up shows.
    store.sampleSources[window] = makeImage(230, 30, kPlain);
    store.sampleImages[window] = makeImage(230, 30, kShown);
    int x = 0;
    for (const Key& k : keys) setPixelAt(store.sampleSources[window], x++, 1, k.source);
    store.SetSampleBgColor(distinctColours(), window);
    x = 0;
    for (const Key& k : keys) {
      EXPECT_EQ(pixelAt(store.sampleImages[window], x, 1), k.expected)
          << "key " << describeColour(k.source) << " gave "
          << describeColour(pixelAt(store.sampleImages[window], x, 1));
      ++x;
    }
    // Nothing else changed; windows 0 to 3 have no gradation.
    for (std::int32_t y = 0; y < 30; ++y) {
      for (std::int32_t xx = (y == 1 ? x : 0); xx < 230; ++xx) {
        ASSERT_EQ(pixelAt(store.sampleImages[window], xx, y), kShown) << xx << "," << y;
      }
    }
    EXPECT_EQ(pixelAt(store.sampleSources[window], 0, 1), RGB(255, 255, 255));  // the source is only read
  }
}

// The second repaint must start again from the source. After the first one the shown pixel holds
// 0a0b0c, which is no key colour, so a repaint that read the shown picture would miss the new
// FocusFont.
TEST(SampleColours, RepaintsAccumulateAndReachThePastedMiniPicture) {
  CImageControl store;
  store.sampleSources[6] = makeImage(110, 50, kPlain);
  store.sampleImages[6] = makeImage(110, 50, kPlain);
  CImage mini = makeImage(20, 20, kPlain);
  setPixelAt(mini, 4, 5, RGB(255, 255, 255));
  // The mini picture has to be in place before the repaint, since its white pixel is the key that
  // the repaint must find at (5, 30).
  store.SetBandMiniImage(&mini);

  WindowColor colours = distinctColours();
  store.SetSampleBgColor(colours, 6);
  EXPECT_EQ(pixelAt(store.sampleImages[6], 5, 30), RGB(0x0a, 0x0b, 0x0c));  // mini (4, 5) at (1 + 4, 25 + 5)
  colours.FocusFont = u"ff8000";
  store.SetSampleBgColor(colours, 6);
  EXPECT_EQ(pixelAt(store.sampleImages[6], 5, 30), RGB(255, 128, 0));
  EXPECT_EQ(pixelAt(store.sampleImages[6], 6, 30), kPlain);
}

TEST(SampleColours, ShadedAndBandSamplesGetTheirGradationInEtc1) {
  struct Case {
    int window;
    RECT area;
  };
  const Case cases[] = {{4, {97, 5, 212, 18}}, {5, {7, 7, 218, 28}}, {6, {3, 3, 101, 18}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    CImageControl store;
    store.sampleSources[c.window] = makeImage(230, 40, kPlain);
    store.sampleImages[c.window] = makeImage(230, 40, kShown);
    WindowColor colours = distinctColours();
    colours.Etc1 = u"646464";
    store.SetSampleBgColor(colours, c.window);
    // n counts the steps between rows, one fewer than the rows. With Etc1 at 100 per channel the
    // shade runs from 100 + 50 to 100 - 50: in window 5, n = 20, so row 7 gives 150, row 17 gives
    // 100 and row 27 gives 50.
    const std::int32_t n = c.area.bottom - c.area.top - 1;
    for (std::int32_t y = 0; y < 40; ++y) {
      for (std::int32_t x = 0; x < 230; ++x) {
        COLORREF expected = kShown;
        if (x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom) {
          const auto v = static_cast<std::uint8_t>(150 - ((y - c.area.top) * 100) / n);
          expected = RGB(v, v, v);
        }
        ASSERT_EQ(pixelAt(store.sampleImages[c.window], x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(SampleGradation, RowsOfTheMainShadeFrom150To50) {
  CImageControl store;
  store.sampleImages[4] = makeImage(230, 30, kShown);
  store.SetSampleGradation(4, RECT{97, 5, 212, 18}, u"646464");
  // Row i is 150 - i * 100 / 12 with the division cut to a whole number: row 1 is 150 - 8 = 142,
  // row 3 is 150 - 25 = 125, row 11 is 150 - 91 = 59.
  const std::uint8_t rows[13] = {150, 142, 134, 125, 117, 109, 100, 92, 84, 75, 67, 59, 50};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(pixelAt(store.sampleImages[4], 97, 5 + i), RGB(rows[i], rows[i], rows[i])) << "row " << i;
    EXPECT_EQ(pixelAt(store.sampleImages[4], 211, 5 + i), RGB(rows[i], rows[i], rows[i])) << "row " << i;
    EXPECT_EQ(pixelAt(store.sampleImages[4], 96, 5 + i), kShown);
    EXPECT_EQ(pixelAt(store.sampleImages[4], 212, 5 + i), kShown);
  }
  EXPECT_EQ(pixelAt(store.sampleImages[4], 100, 4), kShown);
  EXPECT_EQ(pixelAt(store.sampleImages[4], 100, 18), kShown);
}

TEST(SampleGradation, ClampedChannelsOneRowAndRectanglesOutsideTheSample) {
  CImageControl store;
  store.sampleImages[5] = makeImage(20, 10, kShown);
  // (255, 30, 0): top (255, 80, 50), bottom (205, 0, 0).
  store.SetSampleGradation(5, RECT{0, 0, 1, 6}, u"ff1e00");
  EXPECT_EQ(pixelAt(store.sampleImages[5], 0, 0), RGB(255, 80, 50));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 0, 5), RGB(205, 0, 0));
  // The steps run between the clamped end colours, giving (235, 48, 30). Interpolating the
  // unclamped red, 305 down to 205, and clamping afterwards would give 255 here instead of 235.
  EXPECT_EQ(pixelAt(store.sampleImages[5], 0, 2), RGB(255 - (2 * 50) / 5, 80 - (2 * 80) / 5, 50 - (2 * 50) / 5));

  // One row: no step to divide by, the top colour.
  store.SetSampleGradation(5, RECT{2, 3, 5, 4}, u"646464");
  EXPECT_EQ(pixelAt(store.sampleImages[5], 2, 3), RGB(150, 150, 150));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 4, 3), RGB(150, 150, 150));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 5, 3), kShown);

  // Partly outside: the rows inside keep their place in the whole gradation.
  store.SetSampleGradation(5, RECT{15, -2, 40, 11}, u"646464");  // n = 12; row 0 is i = 2
  // i = 2 gives 150 - 200 / 12 = 134, and row 9 is i = 11, giving 59. Clipping the rectangle first
  // and shading what is left would start at 150.
  EXPECT_EQ(pixelAt(store.sampleImages[5], 19, 0), RGB(134, 134, 134));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 19, 9), RGB(59, 59, 59));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 14, 0), kShown);

  CImage before = store.sampleImages[5];
  // Every pixel, no overflow: row 0 lies halfway down a 2^32-row gradation.
  store.SetSampleGradation(5, RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, u"646464");
  // Here n is 2^32 - 2 and i is 2^31, so i * 100 / n is 50. Both the row distance and the product
  // are too large for a signed 32-bit integer.
  EXPECT_EQ(pixelAt(store.sampleImages[5], 0, 0), RGB(100, 100, 100));
  EXPECT_EQ(pixelAt(store.sampleImages[5], 19, 9), RGB(100, 100, 100));
  store.sampleImages[5] = before;
  store.SetSampleGradation(5, RECT{5, 8, 9, 2}, u"646464");      // inverted: nothing
  store.SetSampleGradation(5, RECT{30, 30, 40, 40}, u"646464");  // outside: nothing
  EXPECT_TRUE(testing_support::imagesEqual(before, store.sampleImages[5]));
  // No expectation follows these four calls: window numbers 7 and -1 and the empty pictures of
  // window 4 just have to return.
  store.SetSampleGradation(7, RECT{0, 0, 5, 5}, u"646464");
  store.SetSampleGradation(-1, RECT{0, 0, 5, 5}, u"646464");
  store.SetSampleBgColor(distinctColours(), 7);
  store.SetSampleBgColor(distinctColours(), 4);  // empty samples: nothing to paint
}

TEST(SampleColours, SamplesOfDifferentSizesTouchOnlyTheCommonPart) {
  CImageControl store;
  store.sampleSources[1] = makeImage(10, 10, RGB(0, 0, 0));
  store.sampleImages[1] = makeImage(4, 3, kShown);
  // The source is larger than the shown picture, which must keep its 4 x 3 size and turn entirely
  // into the Font colour that black stands for.
  store.SetSampleBgColor(distinctColours(), 1);
  const CImage expected = makeImage(4, 3, RGB(0x2a, 0x2b, 0x2c));
  EXPECT_TRUE(testing_support::imagesEqual(expected, store.sampleImages[1]));
}

}  // namespace
