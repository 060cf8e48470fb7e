#include "engine/image/colour.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/image_control.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

// One input with its four expected results. Adding raises each channel by 100 up to 255, deleting
// lowers it by 80 down to 0. The automatic form deletes from light colours and adds to dark ones,
// and the reverse form does the opposite. Grey 200 is light: 200 + 100 stops at 255, 200 - 80
// gives 120, so autoConvert is 120 and reverse is 255.
struct ColourCase {
  const char* what;
  COLORREF in;
  COLORREF add, del, autoConvert, reverse;
};

// Lightness is (r + g + b) / 3 truncated; 128 counts as dark.
const ColourCase kColourCases[] = {
    {"grey 200 brightens to white", RGB(200, 200, 200), RGB(255, 255, 255), RGB(120, 120, 120), RGB(120, 120, 120),
     RGB(255, 255, 255)},
    {"channels at or below 80 darken to 0", RGB(80, 79, 50), RGB(180, 179, 150), RGB(0, 0, 0), RGB(180, 179, 150),
     RGB(0, 0, 0)},
    {"grey 128 is dark", RGB(128, 128, 128), RGB(228, 228, 228), RGB(48, 48, 48), RGB(228, 228, 228), RGB(48, 48, 48)},
    {"grey 129 is light", RGB(129, 129, 129), RGB(229, 229, 229), RGB(49, 49, 49), RGB(49, 49, 49), RGB(229, 229, 229)},
    {"lightness 386/3 truncates to 128", RGB(129, 129, 128), RGB(229, 229, 228), RGB(49, 49, 48), RGB(229, 229, 228),
     RGB(49, 49, 48)},
    {"each channel keeps its place", RGB(10, 160, 250), RGB(110, 255, 255), RGB(0, 80, 170), RGB(0, 80, 170),
     RGB(110, 255, 255)},
    {"a stray top byte is dropped", 0xFF000000u | RGB(1, 2, 3), RGB(101, 102, 103), RGB(0, 0, 0), RGB(101, 102, 103),
     RGB(0, 0, 0)},
};

TEST(ColourArithmetic, FreeAndMemberFormsAgreeOnEveryCase) {
  const CImageControl control;
  for (const ColourCase& c : kColourCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AddValue(c.in), c.add) << describeColour(AddValue(c.in));
    EXPECT_EQ(DelValue(c.in), c.del) << describeColour(DelValue(c.in));
    EXPECT_EQ(AutoColorConvert(c.in), c.autoConvert) << describeColour(AutoColorConvert(c.in));
    EXPECT_EQ(ReverseAutoColorConvert(c.in), c.reverse) << describeColour(ReverseAutoColorConvert(c.in));
    EXPECT_EQ(control.AddValue(c.in), c.add);
    EXPECT_EQ(control.DelValue(c.in), c.del);
    // The member counterpart of AutoColorConvert goes by another name, AutoChangeValue, but must
    // give the same result.
    EXPECT_EQ(control.AutoChangeValue(c.in), c.autoConvert);
    EXPECT_EQ(control.ReverseAutoColorConvert(c.in), c.reverse);
  }
}

// The texts are the colour itself, a darker or nearer shade, and a brighter or farther one. The
// sum r + g + b picks the rule: below 90 both shades are raised, above 675 both are lowered, and
// in between they come from DelValue and AddValue. The rows at 89, 90, 675 and 676 pin both
// limits.
TEST(ColourArithmetic, DarkBrightTextsFollowTheChannelSum) {
  struct Case {
    const char* what;
    COLORREF in;
    const char16_t* expected[3];
  };
  const Case cases[] = {
      {"black: +50 and +100", RGB(0, 0, 0), {u"000000", u"323232", u"646464"}},
      {"sum 89: still +50 and +100", RGB(30, 30, 29), {u"1e1e1d", u"50504f", u"828281"}},
      {"sum 90: DelValue and AddValue", RGB(30, 30, 30), {u"1e1e1e", u"000000", u"828282"}},
      {"sum 675: DelValue and AddValue", RGB(225, 225, 225), {u"e1e1e1", u"919191", u"ffffff"}},
      {"sum 676: -100 and -50", RGB(226, 225, 225), {u"e2e1e1", u"7e7d7d", u"b0afaf"}},
      {"white: -100 and -50", RGB(255, 255, 255), {u"ffffff", u"9b9b9b", u"cdcdcd"}},
      {"red first, blue last", RGB(0x12, 0x34, 0x56), {u"123456", u"000006", u"7698ba"}},
  };
  const CImageControl control;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled beforehand so that a call which appends to the strings, or leaves one untouched,
    // fails.
    std::u16string out[3] = {u"stale", u"stale", u"stale"};
    EXPECT_EQ(control.GetDarkBrightColorHexStr(c.in, out), out);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.expected[i]) << "text " << i;
  }
}

// Each unit counts as its code minus 87 when it is not a decimal digit, which is right for a to f
// only. "FF" is therefore -17 * 16 - 17 = -289. Longer texts keep just the low 32 bits, read as a
// signed number.
TEST(ColourArithmetic, StrhexToIntKeepsItsOddDigitRule) {
  struct Case {
    const char16_t* text;
    std::int32_t expected;
  };
  const Case cases[] = {
      {u"ff0000", 0xFF0000},  // red lands in the high bits: the reverse of a colour
      {u"0000ff", 0xFF},
      {u"", 0},
      {u"10", 16},
      {u"a", 10},
      {u"FF", -289},      // 'F' counts 70 - 87 = -17: not a hex digit to it
      {u"g", 16},         // any letter counts code - 87
      {u"ffffffff", -1},  // wraps in 32 bits
      {u"100000000", 0},  // 16^8 vanishes modulo 2^32
      {u"1ffffffff", -1},
  };
  const CImageControl control;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(control.StrhexToInt(cases[i].text), cases[i].expected) << "case " << i;
  }
}

// Results are taken modulo 2^32, and an exponent of 0 gives 1 even for base 0. The row with 3 and
// 0xFFFFFFFF can be checked by hand: 3 * 2863311531 = 8589934593 = 2 * 2^32 + 1, so the expected
// value is the inverse of 3.
TEST(ColourArithmetic, PowWrapsLikeRepeatedMultiplication) {
  struct Case {
    std::uint32_t base, exponent, expected;
  };
  const Case cases[] = {
      {2, 0, 1},
      {0, 0, 1},
      {16, 7, 0x10000000u},
      {16, 8, 0},
      {3, 21, 1870418611u},           // 3^21 = 10460353203 wrapped
      {3, 0xFFFFFFFFu, 2863311531u},  // a four-billion exponent must not loop that long
      {0xFFFFFFFFu, 2, 1},
      {1, 0xFFFFFFFFu, 1},
  };
  const CImageControl control;
  for (const Case& c : cases) EXPECT_EQ(control.Pow(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
}

TEST(ColourArithmetic, Set24BitPixelWritesBlueGreenRed) {
  std::uint8_t pixel[4] = {9, 9, 9, 9};
  CImageControl().Set24BitPixel(pixel, RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(pixel[0], 0x33);
  EXPECT_EQ(pixel[1], 0x22);
  EXPECT_EQ(pixel[2], 0x11);
  // The fourth byte must survive: in a packed 24-bit row it belongs to the next pixel.
  EXPECT_EQ(pixel[3], 9);
}

TEST(ColourText, HexRoundTripAndOddTexts) {
  EXPECT_EQ(ColorToHex(RGB(255, 128, 0)), u"ff8000");
  EXPECT_EQ(ColorToHex(RGB(1, 2, 3)), u"010203");
  EXPECT_EQ(ColorToHex(0xFF000000u | RGB(1, 2, 3)), u"010203");
  // The round trip holds because ColorToHex writes lower-case digits, the only letters that
  // HexToColor reads as their hex values.
  for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0xab, 0xef), RGB(255, 0, 1)}) {
    EXPECT_EQ(HexToColor(ColorToHex(c)), c) << describeColour(c);
  }
  struct Case {
    const char16_t* text;
    COLORREF expected;
  };
  // In "ff00aa11" red and green come from the first four units and blue from the last two, so "aa"
  // has no effect.
  const Case cases[] = {
      {u"ff8000", RGB(255, 128, 0)}, {u"FF8000", RGB(223, 128, 0)},     // "FF" reads -289; its low byte is 0xdf
      {u"ff", RGB(255, 0, 0)},                                          // missing pairs read as 0
      {u"", RGB(0, 0, 0)},           {u"ff00aa11", RGB(255, 0, 0x11)},  // blue is the last two units
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HexToColor(c.text), c.expected) << describeColour(HexToColor(c.text));
  }
}

// Pixels of `image` that differ from `fill`, as (x, y) pairs read through
// bits + pitch, cross-checked with GetPixel.
std::vector<POINT> changedPixels(const CImage& image, COLORREF fill) {
  std::vector<POINT> changed;
  for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
      // Compares two ways of reading a pixel, so a wrong row order or pitch shows up here. EXPECT
      // is needed rather than ASSERT, because ASSERT returns without a value and this function
      // returns a vector.
      EXPECT_EQ(pixelAt(image, x, y), image.GetPixel(x, y)) << x << "," << y;
      if (pixelAt(image, x, y) != fill) changed.push_back({x, y});
    }
  }
  return changed;
}

bool contains(const std::vector<POINT>& points, POINT p) {
  for (const POINT& q : points) {
    if (q == p) return true;
  }
  return false;
}

// Background of the outline tests. It must differ from each line colour used on it, since a pixel
// drawn in this very grey would not be counted as changed.
constexpr COLORREF kFill = RGB(60, 60, 60);

TEST(Outline, OpenFormSkipsCornersAndTakesItsColourFromTheImage) {
  CImage image = makeImage(20, 12, kFill);
  // With 0 as the third argument, DrawOutLine takes the pixel at (left, top) as its base colour
  // and ignores the colour passed in. The lines run just outside the rectangle, so this pixel
  // keeps its value.
  setPixelAt(image, 4, 3, RGB(10, 20, 30));  // (left, top): inside the rectangle, never overwritten
  const RECT r{4, 3, 14, 8};                 // 10 wide, 5 high
  DrawOutLine(&image, r, 0, RGB(1, 1, 1));
  // The lines are row 2 and row 8 for x 4 to 13, and column 3 and column 14 for y 3 to 7: 10 + 10
  // + 5 + 5 = 30 pixels.
  std::vector<POINT> changed = changedPixels(image, kFill);
  // 30 outline pixels plus the seeded one.
  EXPECT_EQ(changed.size(), 31u);
  const COLORREF line = AutoColorConvert(RGB(10, 20, 30));
  EXPECT_EQ(pixelAt(image, 4, 2), line) << describeColour(pixelAt(image, 4, 2));  // top line, first column
  EXPECT_EQ(pixelAt(image, 13, 8), line);                                         // bottom line, last column
  EXPECT_EQ(pixelAt(image, 3, 3), line);                                          // left line
  EXPECT_EQ(pixelAt(image, 14, 7), line);                                         // right line
  for (POINT corner : {POINT{3, 2}, POINT{14, 2}, POINT{3, 8}, POINT{14, 8}}) {
    EXPECT_FALSE(contains(changed, corner)) << corner.x << "," << corner.y;
  }
}

TEST(Outline, ClosedFormDrawsCornersInTheContrastOfTheGivenColour) {
  CImage image = makeImage(20, 12, kFill);
  const RECT r{4, 3, 14, 8};
  CImageControl().DrawOutline(r, &image, RGB(200, 200, 200));
  const std::vector<POINT> changed = changedPixels(image, kFill);
  // The same rectangle as in the open form, 30 line pixels, plus the 4 corners. Grey 200 is light,
  // so the lines come out as 200 - 80 = 120.
  EXPECT_EQ(changed.size(), 34u);
  for (POINT corner : {POINT{3, 2}, POINT{14, 2}, POINT{3, 8}, POINT{14, 8}}) {
    EXPECT_EQ(pixelAt(image, corner.x, corner.y), RGB(120, 120, 120)) << corner.x << "," << corner.y;
  }
  EXPECT_EQ(pixelAt(image, 4, 3), kFill);  // the inside stays
}

TEST(Outline, GivenColourAndEmptyRectangles) {
  CImage image = makeImage(8, 8, kFill);
  DrawOutLine(&image, RECT{3, 3, 5, 4}, 1, RGB(7, 8, 9));
  EXPECT_EQ(pixelAt(image, 3, 2), RGB(7, 8, 9));  // the given colour, unconverted
  // The rectangle is 2 wide and 1 high: 2 + 2 pixels above and below, 1 + 1 at the sides.
  EXPECT_EQ(changedPixels(image, kFill).size(), 6u);

  CImage empty = makeImage(8, 8, kFill);
  DrawOutLine(&empty, RECT{4, 4, 4, 4}, 1, RGB(7, 8, 9));
  // Width and height are 0, so the open form has four lines of length 0.
  EXPECT_TRUE(changedPixels(empty, kFill).empty());

  // The closed form draws the 2 x 2 block up-left of an empty rectangle.
  CImageControl().DrawOutline(RECT{4, 4, 4, 4}, &empty, RGB(0, 0, 0));
  // The closed form runs from left - 1 to right inclusive, here 3 to 4 in both directions, which
  // leaves four corners and nothing between them. Black input turns into grey 100, which stands
  // out from the fill.
  const std::vector<POINT> block = changedPixels(empty, kFill);
  EXPECT_EQ(block.size(), 4u);
  for (POINT p : {POINT{3, 3}, POINT{4, 3}, POINT{3, 4}, POINT{4, 4}}) EXPECT_TRUE(contains(block, p));
}

TEST(Outline, WritesNothingOutsideTheImage) {
  // Exactly one pixel wide margin lies outside on every side: nothing lands.
  CImage image = makeImage(6, 4, kFill);
  // The lines would fall on rows -1 and 4 and columns -1 and 6 of a 6 x 4 image.
  DrawOutLine(&image, RECT{0, 0, 6, 4}, 1, RGB(1, 2, 3));
  CImageControl().DrawOutline(RECT{0, 0, 6, 4}, &image, RGB(1, 2, 3));
  EXPECT_TRUE(changedPixels(image, kFill).empty());

  // Lines that cross the edge are clipped to the part inside.
  CImage partly = makeImage(10, 6, kFill);
  // Top and bottom keep x 1 to 9, the left line keeps y 1 and 2, and the right line would be at x
  // = 20.
  DrawOutLine(&partly, RECT{1, 1, 20, 3}, 1, RGB(1, 2, 3));
  EXPECT_EQ(changedPixels(partly, kFill).size(), 9u + 9u + 2u);  // top, bottom, left; right is off the image

  // A rectangle spanning the whole 32-bit range: only in-image pixels change.
  CImage huge = makeImage(5, 5, kFill);
  // Neither left - 1 nor right - left fits in a 32-bit int for these values, so the limits have to
  // be handled before such sums are relied on.
  CImageControl().DrawOutline(RECT{INT_MIN, 2, INT_MAX, 3}, &huge, RGB(1, 2, 3));
  DrawOutLine(&huge, RECT{-3, INT_MIN, 2, INT_MAX}, 1, RGB(1, 2, 3));
  // Column 2 crosses rows 1 and 3, whose pixels already count, so it adds 3 instead of 5. The left
  // line at x = -4 is outside.
  EXPECT_EQ(changedPixels(huge, kFill).size(), 5u + 5u + 3u);  // rows 1 and 3, and the rest of column 2

  // The calls from here on have nothing to compare; they pass by returning.
  DrawOutLine(nullptr, RECT{0, 0, 1, 1}, 1, 0);
  CImage none;
  // The 0 asks for a base colour from pixel (0, 0), which an image without pixels does not have.
  DrawOutLine(&none, RECT{0, 0, 1, 1}, 0, 0);
  CImageControl().DrawOutline(RECT{0, 0, 1, 1}, &none, 0);
}

TEST(Outline, WorksOnThirtyTwoBitImages) {
  CImage image = makeImage(6, 6, kFill, 32);
  DrawOutLine(&image, RECT{2, 2, 4, 4}, 1, RGB(1, 2, 3));
  // Four lines of 2 pixels each. A wrong pixel size would shift them or touch neighbours, and the
  // count or the position check would fail.
  EXPECT_EQ(changedPixels(image, kFill).size(), 8u);
  EXPECT_EQ(pixelAt(image, 2, 1), RGB(1, 2, 3));
}

// ContrastByClass on a 4 x 3 picture: the left half dark grey 40, the right
// half light grey 200, so each class shows both of its two choices.
struct ContrastCase {
  const char* what;
  std::int32_t left, top, width, height, columns;
  std::vector<std::int32_t> classes;
  // Per pixel, row by row: '.' unchanged, 'a' AutoColorConvert, 'r' Reverse.
  const char* expected;
};

COLORREF contrastBase(std::int32_t x) { return x < 2 ? RGB(40, 40, 40) : RGB(200, 200, 200); }

const ContrastCase kContrastCases[] = {
    {"class 2 auto, class 1 reverse, others stay", 0, 0, 4, 1, 4, {2, 1, 2, 1}, "arar........"},
    {"classes 0, 3, 4 and garbage stay", 0, 0, 4, 1, 4, {0, 3, 4, -7}, "............"},
    {"the stride is the class columns, not the width", 1, 1, 2, 2, 3, {2, 2, 0, 1, 1, 0}, ".....aa..rr."},
    {"a block past the left and top edge is clipped", -1, -1, 3, 3, 3, {1, 1, 1, 1, 2, 2, 1, 2, 2}, "aa..aa......"},
    {"a block past the right and bottom edge is clipped", 3, 2, 2, 2, 2, {2, 2, 2, 2}, "...........a"},
    {"rows past the end of the array stay", 0, 0, 2, 3, 2, {2, 2, 1, 1, 2}, "aa..rr......"},
    {"a width beyond the class columns shades nothing", 0, 0, 3, 1, 2, {2, 2, 2}, "............"},
};

TEST(ContrastByClass, ShadesEachMarkedPixelAgainstItselfInsideImageAndArray) {
  for (const std::int32_t bpp : {24, 32}) {
    for (const ContrastCase& c : kContrastCases) {
      SCOPED_TRACE(std::string(c.what) + (bpp == 24 ? " (24 bits)" : " (32 bits)"));
      CImage image = makeImage(4, 3, 0, bpp);
      for (std::int32_t y = 0; y < 3; ++y)
        for (std::int32_t x = 0; x < 4; ++x) setPixelAt(image, x, y, contrastBase(x));
      ContrastByClass(&image, c.left, c.top, c.width, c.height, c.classes, c.columns);
      for (std::int32_t y = 0; y < 3; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
          const char e = c.expected[y * 4 + x];
          const COLORREF base = contrastBase(x);
          const COLORREF want = e == 'a' ? AutoColorConvert(base) : e == 'r' ? ReverseAutoColorConvert(base) : base;
          EXPECT_EQ(pixelAt(image, x, y), want) << "at " << x << ", " << y << ": " << describeColour(pixelAt(image, x, y));
        }
      }
    }
  }
  ContrastByClass(nullptr, 0, 0, 1, 1, std::vector<std::int32_t>{2}, 1);
  CImage none;
  ContrastByClass(&none, 0, 0, 1, 1, std::vector<std::int32_t>{2}, 1);
}

}  // namespace
