/*
 * Pins down the colour packing and rectangle rules that pixel code relies on: red in the lowest
 * byte, and right and bottom edges that lie outside the rectangle.
 */
#include "platform/geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(Colour, ChannelsSitRedLow) {
  const COLORREF c = RGB(0x12, 0x34, 0x56);
  // Blue is shifted by 16 bits and green by 8: 0x560000 + 0x3400 + 0x12.
  EXPECT_EQ(c, 0x00563412u);
  EXPECT_EQ(GetRValue(c), 0x12);
  EXPECT_EQ(GetGValue(c), 0x34);
  EXPECT_EQ(GetBValue(c), 0x56);
}

TEST(PtInRect, RightAndBottomEdgesAreOutside) {
  const RECT r{10, 20, 30, 40};
  EXPECT_TRUE(PtInRect(r, {10, 20}));
  // With right 30 and bottom 40 excluded, this is the last pixel inside.
  EXPECT_TRUE(PtInRect(r, {29, 39}));
  EXPECT_FALSE(PtInRect(r, {30, 25}));
  EXPECT_FALSE(PtInRect(r, {15, 40}));
  EXPECT_FALSE(PtInRect(r, {9, 25}));
}

TEST(RectInRegion, SharesAPixel) {
  struct Case {
    RECT region;
    RECT rect;
    bool shares;
    const char* why;
  };
  // Swapped corners are put in order first, so {8, 8, 2, 2} covers 2 to 7 on both axes, while
  // equal edges leave no pixel to share.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true, "overlap"},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false, "touching on the right edge only"},
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false, "touching on the bottom edge only"},
      {{0, 0, 10, 10}, {9, 9, 10, 10}, true, "one corner pixel"},
      {{0, 0, 10, 10}, {3, 3, 3, 8}, false, "empty rectangle"},
      {{5, 5, 5, 5}, {0, 0, 10, 10}, false, "empty region"},
      {{10, 10, 0, 0}, {5, 5, 6, 6}, true, "region given with swapped corners"},
      {{0, 0, 10, 10}, {8, 8, 2, 2}, true, "rectangle given with swapped corners"},
  };
  for (const Case& c : cases) EXPECT_EQ(RectInRegion(c.region, c.rect), c.shares) << c.why;
}

}  // namespace
