// MoveButton: clamping, restoring the old place, drawing the control at its
// new place, recolouring, and writing the new place into the layout.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "tests/image/hit_layout.h"
#include "tests/support/image_testing.h"

using hit_testing::addRecord;
using hit_testing::attr;
using hit_testing::hide;
using hit_testing::LayoutBuilder;
using hit_testing::positionOf;
using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

namespace {

// Each test builds a small layout, calls CImageControl::MoveButton and checks up to three results:
// the returned rectangle, the preview pixels and the attributes left in the layout. The fixture
// gives window 0 a flat preview and two patterned pictures, so the colour of a preview pixel shows
// whether it was left alone, restored or drawn. The helpers work out the expected pictures and
// shades separately from the engine. A move reads the control's old place from the layout and then
// overwrites it, so in tests with several moves each call depends on the one before.
constexpr COLORREF kPreview = RGB(1, 2, 3);

// Distinct colours per pixel, so that a test can tell which picture a pixel
// came from. Both are dark enough that the accent is the light colour.
COLORREF skinColour(std::int32_t x, std::int32_t y) { return RGB(x & 0xFF, y & 0xFF, 40); }
// Only blue differs from skinColour, 90 against 40, so a restore from the wrong picture fails on
// every pixel. Red wraps at 256: in a picture 275 wide, columns 256 to 274 repeat the colours of
// columns 0 to 18.
COLORREF cleanColour(std::int32_t x, std::int32_t y) { return RGB(x & 0xFF, y & 0xFF, 90); }

// The colour source is a plain function pointer, so a lambda can be passed only if it captures
// nothing.
CImage patterned(std::int32_t w, std::int32_t h, COLORREF (*colour)(std::int32_t, std::int32_t)) {
  CImage image = makeImage(w, h);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) setPixelAt(image, x, y, colour(x, y));
  }
  return image;
}

class MoveTest : public ::testing::Test {
 protected:
  CSkinpress layouts;
  CImageControl store;
  // Initialised from layouts, so it must stay declared after it: members are constructed in
  // declaration order.
  LayoutBuilder main{layouts.layoutRoots[0]};

  void SetUp() override {
    store.mainWidth = 275;
    store.mainHeight = 100;
    store.previewPictures[0] = makeImage(275, 100, kPreview);
    store.cleanPictures[0] = patterned(275, 100, cleanColour);
    store.skinPictures[0] = patterned(275, 100, skinColour);
    store.imageContents.resize(1);
  }

  /// A control with its bitmap entry and record in list 0.
  _tagXMLNode* addControl(const std::u16string& name, const std::u16string& kind, std::int32_t x, std::int32_t y,
                          std::int32_t w, std::int32_t h, std::vector<std::int32_t> classes) {
    // The derived name ties the three parts together: the control names the bitmap entry, and the
    // record holds that entry's node with its classes, one per pixel, row by row.
    const std::u16string bitmap = name + u"_bmp";
    addRecord(store, 0, main.bitmap(bitmap, 0, 0, w, h), std::move(classes));
    return main.control(name, kind, x, y, w, h, bitmap);
  }

  // The optional arguments are in the opposite order to MoveButton's, which takes the image before
  // the colour. The window is fixed at 0.
  RECT move(_tagXMLNode* c, RECT r, const COLORREF* colour = nullptr, const CImage* image = nullptr) {
    return store.MoveButton(c, r, 0, image, colour);
  }

  /// The preview as it was, with the block (x, y, w, h) taken from `from`.
  CImage withBlock(const CImage& before, const CImage& from, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h) {
    // Works on a copy, so `before` stays usable as a snapshot. The loops do not clip, so the block
    // has to lie inside both pictures. Pixels are passed on as colours, not bytes, which lets
    // `from` have another depth.
    CImage expected = before;
    for (std::int32_t j = y; j < y + h; ++j) {
      for (std::int32_t i = x; i < x + w; ++i) setPixelAt(expected, i, j, pixelAt(from, i, j));
    }
    return expected;
  }
};

/// Light, shadow and accent of a dark base (lightness at most 128).
COLORREF lightOf(COLORREF c) {
  // Each channel rises by 100 and stops at 255, so the base (200, 60, 40) gives (255, 160, 140).
  auto up = [](int v) { return v + 100 > 255 ? 255 : v + 100; };
  return RGB(up(GetRValue(c)), up(GetGValue(c)), up(GetBValue(c)));
}
// Each channel falls by 80 and stops at 0, so the base (100, 50, 40) gives (20, 0, 0).
COLORREF shadowOf(COLORREF c) {
  auto down = [](int v) { return v - 80 < 0 ? 0 : v - 80; };
  return RGB(down(GetRValue(c)), down(GetGValue(c)), down(GetBValue(c)));
}

// --- clamping ---------------------------------------------------------------

TEST_F(MoveTest, ClampsKeepingSizeWithLeftAndTopWinning) {
  struct Case {
    RECT requested;
    RECT used;
    const char* why;
  };
  // The picture is 275x100 and one pixel of margin is kept, so left and top are at least 1, and
  // right and bottom at most 274 and 99 where the size allows. The far edge is applied first:
  // 260..290 is 30 wide and becomes 244..274. For 0..300 that step would give left = -26, which
  // the left limit then raises to 1, pushing right out to 301.
  const Case cases[] = {
      {{260, 10, 290, 30}, {244, 10, 274, 30}, "past the right edge"},
      {{-5, -5, 15, 5}, {1, 1, 21, 11}, "before the left and top edges"},
      {{0, 0, 10, 10}, {1, 1, 11, 11}, "on the edge: one pixel of margin"},
      {{0, 10, 300, 20}, {1, 10, 301, 20}, "wider than the picture: left wins"},
      {{10, 90, 20, 110}, {10, 79, 20, 99}, "past the bottom edge"},
      {{10, -50, 20, 150}, {10, 1, 20, 201}, "taller than the picture: top wins"},
      {{100, 20, 130, 40}, {100, 20, 130, 40}, "inside"},
      {{1, 1, 274, 99}, {1, 1, 274, 99}, "exactly the margin"},
      {{50, 40, 30, 20}, {50, 40, 30, 20}, "inverted: the negative size is written as it is"},
  };
  for (const Case& c : cases) {
    // A fresh control for each case, so no case starts from the place the previous one wrote. It
    // has no bitmap, so only the rectangle matters here.
    _tagXMLNode* control = main.control(u"c", u"Button", 50, 50, 5, 5);
    const RECT used = move(control, c.requested);
    EXPECT_EQ(used, c.used) << c.why;
    // The layout stores left, top, width and height, not corners. The inverted case is therefore
    // written as 50, 40, -20, -20.
    EXPECT_EQ(positionOf(control), (std::vector<std::int32_t>{c.used.left, c.used.top, c.used.right - c.used.left,
                                                              c.used.bottom - c.used.top}))
        << c.why;
  }
}

TEST_F(MoveTest, OtherWindowsClampToMainWidthAndHeight100) {
  store.previewPictures[1] = makeImage(275, 100, kPreview);
  store.mainHeight = 40;  // ignored for other windows
  LayoutBuilder eq(layouts.layoutRoots[1]);
  _tagXMLNode* c = eq.control(u"c", u"Button", 5, 5, 5, 5);
  // The height limit stays 100: the bottom moves from 110 to 99, and the top follows to 79. Had
  // mainHeight been used, the result would be 19..39.
  EXPECT_EQ(store.MoveButton(c, {10, 90, 20, 110}, 1, nullptr, nullptr), (RECT{10, 79, 20, 99}));
}

// --- hidden controls ------------------------------------------------------------

TEST_F(MoveTest, HiddenControlOnlyGetsLeftAndTop) {
  // 25 classes of value 1 cover the whole 5x5 control, so any drawing would show up as light
  // pixels in the comparison below.
  _tagXMLNode* c = addControl(u"h", u"Button", 10, 10, 5, 5, std::vector<std::int32_t>(25, 1));
  hide(c, u"False");
  const CImage before = store.previewPictures[0];
  // The returned rectangle is empty although the layout changes. The requested 10x10 size is
  // dropped: left is clamped from -5 to 1, top becomes 60, and width and height stay 5.
  EXPECT_EQ(move(c, {-5, 60, 5, 70}), (RECT{}));
  const _tagXMLNode* pos = c->childAt(0);
  EXPECT_EQ(attr(pos, 0), u"1");
  EXPECT_EQ(attr(pos, 1), u"60");
  EXPECT_EQ(attr(pos, 2), u"5");
  EXPECT_EQ(attr(pos, 3), u"5");
  EXPECT_EQ(attr(pos, 4), u"False");
  EXPECT_TRUE(imagesEqual(before, store.previewPictures[0]));
}

// --- restoring the old place ------------------------------------------------------

TEST_F(MoveTest, RestoresOldRectangleAndRingFromSkinPicture) {
  // A Static drawn by a first move (its ring lies one pixel outside), then
  // moved away: the old rectangle and ring come back from the skin picture.
  _tagXMLNode* c = main.control(u"title", u"Static", 200, 60, 4, 3);
  // The base colour is taken at the place being left, (200, 60), not at the target. With the
  // exclusive right and bottom of 14 and 13, the ring runs from (9, 9) to (14, 13).
  move(c, {10, 10, 14, 13});
  const COLORREF ring = lightOf(skinColour(200, 60));
  EXPECT_EQ(pixelAt(store.previewPictures[0], 9, 9), ring);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 14, 13), ring);

  // Taken after the first move, so it contains the first ring. The second move has to erase that
  // ring as well, or the comparison fails.
  const CImage before = store.previewPictures[0];
  move(c, {100, 50, 104, 53});
  // Expected: the 6x5 block (9..14, 9..13) from the skin picture, the new ring
  // at (99..104, 49..53) in the colour of the restored corner (10, 10).
  CImage expected = withBlock(before, store.skinPictures[0], 9, 9, 6, 5);
  for (std::int32_t x = 99; x <= 104; ++x) {
    setPixelAt(expected, x, 49, lightOf(skinColour(10, 10)));
    setPixelAt(expected, x, 53, lightOf(skinColour(10, 10)));
  }
  // The columns include both ends, so the corners are set twice with the same colour.
  for (std::int32_t y = 49; y <= 53; ++y) {
    setPixelAt(expected, 99, y, lightOf(skinColour(10, 10)));
    setPixelAt(expected, 104, y, lightOf(skinColour(10, 10)));
  }
  EXPECT_TRUE(imagesEqual(expected, store.previewPictures[0]));
}

TEST_F(MoveTest, WithoutTemplateRestoresFromCleanPicture) {
  store.SetUseTemplate(0);
  _tagXMLNode* c = main.control(u"plain", u"Button", 30, 20, 5, 4);  // no bitmap: nothing drawn
  const CImage before = store.previewPictures[0];
  move(c, {100, 50, 105, 54});
  // The 5x4 control at (30, 20) gives a 7x6 block from (29, 19): the one-pixel border is restored
  // for a Button too, though it has no ring of its own.
  EXPECT_TRUE(imagesEqual(withBlock(before, store.cleanPictures[0], 29, 19, 7, 6), store.previewPictures[0]));
}

TEST_F(MoveTest, WithoutTemplateRestoresFromACleanPictureOfAnotherDepth) {
  store.SetUseTemplate(0);
  // Same colours as the fixture's clean picture but four bytes per pixel, so copying raw bytes
  // into a preview of another depth would give wrong colours.
  CImage clean32 = makeImage(275, 100, 0, 32);
  for (std::int32_t y = 0; y < 100; ++y) {
    for (std::int32_t x = 0; x < 275; ++x) setPixelAt(clean32, x, y, cleanColour(x, y));
  }
  store.cleanPictures[0] = clean32;
  _tagXMLNode* c = main.control(u"plain", u"Button", 30, 20, 5, 4);  // no bitmap: nothing drawn
  const CImage before = store.previewPictures[0];
  move(c, {100, 50, 105, 54});
  EXPECT_TRUE(imagesEqual(withBlock(before, clean32, 29, 19, 7, 6), store.previewPictures[0]));
}

// --- drawing at the new place -------------------------------------------------------

TEST_F(MoveTest, ClassesAreIndexedByTheNewWidth) {
  // Bitmap entry 4x2; moved into a 2x2 rectangle the classes are read with
  // row length 2: (0,0)=1, (1,0)=2, (0,1)=4, (1,1)=0.
  _tagXMLNode* c = addControl(u"play", u"Button", 10, 10, 4, 2, {1, 2, 4, 0, 1, 1, 2, 2});
  EXPECT_EQ(move(c, {100, 50, 102, 52}), (RECT{100, 50, 102, 52}));
  const COLORREF base = skinColour(10, 10);
  const CImage& p = store.previewPictures[0];
  EXPECT_EQ(pixelAt(p, 100, 50), lightOf(base));
  EXPECT_EQ(pixelAt(p, 101, 50), shadowOf(base));
  EXPECT_EQ(pixelAt(p, 100, 51), lightOf(base));  // accent of a dark base
  // This pixel proves which row length is used. With the new width 2 its index is 1 * 2 + 1 = 3,
  // class 0, so it is not painted. With the entry's width 4 it would be index 5, class 1, and
  // light.
  EXPECT_EQ(pixelAt(p, 101, 51), kPreview);
  EXPECT_EQ(positionOf(c), (std::vector<std::int32_t>{100, 50, 2, 2}));
}

TEST_F(MoveTest, SecondMoveToSamePlaceTakesBaseFromNewCorner) {
  _tagXMLNode* c = addControl(u"play", u"Button", 10, 10, 2, 1, {1, 2});
  move(c, {100, 50, 102, 51});
  EXPECT_EQ(pixelAt(store.previewPictures[0], 100, 50), lightOf(skinColour(10, 10)));
  // The first call wrote (100, 50) into the layout, so this call finds its old corner there. The
  // base is now (100, 50, 40) and the light (200, 150, 140), where the first move gave (110, 110,
  // 140).
  move(c, {100, 50, 102, 51});
  EXPECT_EQ(pixelAt(store.previewPictures[0], 100, 50), lightOf(skinColour(100, 50)));
  EXPECT_EQ(pixelAt(store.previewPictures[0], 101, 50), shadowOf(skinColour(100, 50)));
  // The old place was restored by the first call.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 10, 10), skinColour(10, 10));
}

TEST_F(MoveTest, RectangleLargerThanClassArrayKeepsTheRest) {
  _tagXMLNode* c = addControl(u"wide", u"Button", 10, 10, 3, 1, {1, 1, 1});
  // The rectangle is 4x2 but there are only three classes. Pixel (103, 50) has index 3 and the
  // second row starts at index 4, both past the end, so those pixels keep the preview colour.
  move(c, {100, 50, 104, 52});
  const CImage& p = store.previewPictures[0];
  for (std::int32_t x = 100; x < 103; ++x) EXPECT_EQ(pixelAt(p, x, 50), lightOf(skinColour(10, 10))) << x;
  EXPECT_EQ(pixelAt(p, 103, 50), kPreview);
  for (std::int32_t x = 100; x < 104; ++x) EXPECT_EQ(pixelAt(p, x, 51), kPreview) << x;
}

// --- recolouring ------------------------------------------------------------------

TEST_F(MoveTest, RecolourAppendsThenReplacesColourAttribute) {
  _tagXMLNode* c = addControl(u"play", u"Button", 10, 10, 1, 1, {1});
  const std::size_t count = c->attributeCount();
  const COLORREF orange = RGB(255, 128, 0);
  move(c, {10, 10, 11, 11}, &orange);
  ASSERT_EQ(c->attributeCount(), count + 1);
  EXPECT_EQ(c->attributes.back()->name, u"Color");
  // The text is red, green, blue in lower-case hex. A COLORREF holds red in its lowest byte, so
  // printing its raw value would give 0080ff instead.
  EXPECT_EQ(c->attributes.back()->value, u"ff8000");
  // Class 1 paints the light shade of the given colour, not the colour itself: 255 stays at the
  // cap, 128 becomes 228 and 0 becomes 100.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 10, 10), RGB(255, 228, 100));

  const COLORREF blue = RGB(0, 0, 255);
  // The colour attribute is now the last one, so it is overwritten in place and the count does not
  // grow.
  move(c, {10, 10, 11, 11}, &blue);
  ASSERT_EQ(c->attributeCount(), count + 1);
  EXPECT_EQ(c->attributes.back()->value, u"0000ff");

  // Without a colour, a move keeps the control's fixed colour.
  move(c, {40, 40, 41, 41});
  EXPECT_EQ(pixelAt(store.previewPictures[0], 40, 40), RGB(100, 100, 255));
}

TEST_F(MoveTest, ColourAttributeCountsOnlyWhenLast) {
  // The control starts with two attributes, so the two added next have indices 2 and 3, and a
  // colour appended by a move gets index 4.
  _tagXMLNode* c = addControl(u"play", u"Button", 10, 10, 1, 1, {1});
  c->AddAttribute(u"Color", u"112233");
  c->AddAttribute(u"group", u"g");
  // Not last: the move takes the background, and a recolour appends.
  move(c, {20, 20, 21, 21});
  // Had the earlier attribute counted, the base would be (17, 34, 51) and this pixel (117, 134,
  // 151).
  EXPECT_EQ(pixelAt(store.previewPictures[0], 20, 20), lightOf(skinColour(10, 10)));
  const COLORREF orange = RGB(255, 128, 0);
  move(c, {20, 20, 21, 21}, &orange);
  ASSERT_EQ(c->attributeCount(), 5u);
  EXPECT_EQ(attr(c, 2), u"112233");
  EXPECT_EQ(attr(c, 4), u"ff8000");
  const COLORREF grey = RGB(16, 32, 48);
  move(c, {20, 20, 21, 21}, &grey);
  ASSERT_EQ(c->attributeCount(), 5u);
  EXPECT_EQ(attr(c, 2), u"112233");
  EXPECT_EQ(attr(c, 4), u"102030");

  // The name is matched in any case.
  _tagXMLNode* d = addControl(u"stop", u"Button", 30, 30, 1, 1, {1});
  d->AddAttribute(u"COLOR", u"000000");
  move(d, {30, 30, 31, 31}, &orange);
  // Still two attributes plus the one added above: the upper-case name was recognised and its
  // value replaced.
  ASSERT_EQ(d->attributeCount(), 3u);
  EXPECT_EQ(attr(d, 2), u"ff8000");
}

// --- the spectrum -------------------------------------------------------------------

TEST_F(MoveTest, SpectrumTakesBitmapFromChild15AndMovesItsEntry) {
  _tagXMLNode* spectrum = main.control(u"Spectrum", u"Analyzer", 10, 10, 100, 20);
  while (spectrum->childCount() < 15) spectrum->AddChildNode(u"colour")->AddAttribute(u"value", u"ffffff");
  // The loop above fills indices 0 to 14, so this child lands at index 15, where the spectrum's
  // bitmap name is looked up.
  _tagXMLNode* last = spectrum->AddChildNode(u"property");
  last->AddAttribute(u"name", u"bitmap");
  last->AddAttribute(u"type", u"bitmap");
  last->AddAttribute(u"value", u"MIRSKIN_SPECTRUM");
  _tagXMLNode* entry = main.bitmap(u"MIRSKIN_SPECTRUM", 3, 4, 100, 20);
  // 100 * 20 = 2000 classes, one per pixel. The pixel checked below, (149, 59), lies at offset
  // (99, 19) and so uses the last of them, index 1999.
  addRecord(store, 0, entry, std::vector<std::int32_t>(2000, 2));

  EXPECT_EQ(move(spectrum, {50, 40, 150, 60}), (RECT{50, 40, 150, 60}));
  // The entry's place is one pixel up and left of the control: 50 - 1 = 49 and 40 - 1 = 39. The
  // size is taken over unchanged.
  EXPECT_EQ(attr(entry, 1), u"49");
  EXPECT_EQ(attr(entry, 2), u"39");
  EXPECT_EQ(attr(entry, 3), u"100");
  EXPECT_EQ(attr(entry, 4), u"20");
  // Drawn from that record: class 2 everywhere, base from the old corner.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 149, 59), shadowOf(skinColour(10, 10)));

  // Other controls' entries stay.
  _tagXMLNode* other = addControl(u"play", u"Button", 10, 40, 2, 2, {0, 0, 0, 0});
  // The entry was created at (0, 0), so if this move shifted it like the spectrum's, its left
  // would read 19.
  move(other, {20, 20, 22, 22});
  EXPECT_EQ(attr(store.imageContents[0].back()->node, 1), u"0");
}

// --- with an image ------------------------------------------------------------------

class MoveImageTest : public MoveTest {
 protected:
  // Smaller than the rectangles used below, so a test can tell the image's size from the requested
  // one. Its colours occur in none of the fixture's pictures.
  CImage image = patterned(3, 2, [](std::int32_t x, std::int32_t y) { return RGB(200 + x, 210 + y, 220); });
};

TEST_F(MoveImageTest, ImageIsCopiedAndItsSizeWritten) {
  _tagXMLNode* c = addControl(u"logo", u"Button", 5, 5, 10, 10, std::vector<std::int32_t>(100, 1));
  const COLORREF orange = RGB(255, 128, 0);
  const std::size_t count = c->attributeCount();
  move(c, {20, 20, 30, 30}, &orange, &image);
  EXPECT_EQ(c->attributeCount(), count) << "a given colour is ignored with an image";
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 3; ++x)
      EXPECT_EQ(pixelAt(store.previewPictures[0], 20 + x, 20 + y), pixelAt(image, x, y));
  }
  // Column 23 is the first one right of the image yet still inside the requested 10x10 rectangle,
  // where the control's classes, all 1, would have painted light.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 23, 20), kPreview) << "no classes drawn";
  // Width and height come from the 3x2 image, not from the rectangle.
  EXPECT_EQ(positionOf(c), (std::vector<std::int32_t>{20, 20, 3, 2}));
}

TEST_F(MoveImageTest, SliderKeepsRectangleSizeAndGetsBlackBasedOutline) {
  _tagXMLNode* c = main.control(u"vol", u"Slider", 5, 5, 10, 10);
  move(c, {20, 20, 30, 30}, nullptr, &image);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 21, 21), pixelAt(image, 1, 1));
  // The outline is the light shade of black, 0 + 100 in each channel, and lies one pixel outside
  // the rectangle, from (19, 19) to (30, 30).
  EXPECT_EQ(pixelAt(store.previewPictures[0], 19, 19), RGB(100, 100, 100));
  EXPECT_EQ(pixelAt(store.previewPictures[0], 30, 30), RGB(100, 100, 100));
  EXPECT_EQ(positionOf(c), (std::vector<std::int32_t>{20, 20, 10, 10}));
}

// --- damaged layouts and odd arguments ------------------------------------------------

TEST_F(MoveTest, WindowOutsideTheArraysDoesNothing) {
  _tagXMLNode* c = addControl(u"play", u"Button", 10, 10, 2, 2, {1, 1, 1, 1});
  const CImage before = store.previewPictures[0];
  // One index below the range and two above it. Each call has to return before it touches the
  // layout or a picture, as the checks after the loop confirm.
  for (std::int32_t window : {-1, 7, INT_MAX}) {
    EXPECT_EQ(store.MoveButton(c, {50, 50, 52, 52}, window, nullptr, nullptr), (RECT{})) << window;
  }
  EXPECT_EQ(positionOf(c), (std::vector<std::int32_t>{10, 10, 2, 2}));
  EXPECT_TRUE(imagesEqual(before, store.previewPictures[0]));
  EXPECT_EQ(store.MoveButton(nullptr, {50, 50, 52, 52}, 0, nullptr, nullptr), (RECT{}));
}

TEST_F(MoveTest, WindowsWithoutSkinPictureRestoreFromCleanPicture) {
  store.previewPictures[5] = makeImage(20, 20, kPreview);
  store.cleanPictures[5] = patterned(20, 20, cleanColour);
  LayoutBuilder shade(layouts.layoutRoots[5]);
  _tagXMLNode* c = shade.control(u"c", u"Button", 5, 5, 3, 3);
  const CImage before = store.previewPictures[5];
  // Window 5 has no skin picture, and templates were not switched off, so the clean picture steps
  // in. The 3x3 control at (5, 5) gives a 5x5 block from (4, 4).
  EXPECT_EQ(store.MoveButton(c, {10, 10, 13, 13}, 5, nullptr, nullptr), (RECT{10, 10, 13, 13}));
  EXPECT_TRUE(imagesEqual(withBlock(before, store.cleanPictures[5], 4, 4, 5, 5), store.previewPictures[5]));
  // A window whose pictures were never made: nothing to restore or draw.
  _tagXMLNode* d = shade.control(u"d", u"Static", 5, 5, 3, 3);
  // A Static would normally get a ring. Without pictures that step is skipped, but the clamped
  // rectangle is still returned.
  EXPECT_EQ(store.MoveButton(d, {10, 10, 13, 13}, 2, nullptr, nullptr), (RECT{10, 10, 13, 13}));
}

TEST_F(MoveTest, MissingPositionEntryOrAttributes) {
  _tagXMLNode* bare = main.controls()->AddChildNode(u"Control");
  bare->AddAttribute(u"name", u"bare");
  // Without a position entry the result is empty, and the move does not create one.
  EXPECT_EQ(move(bare, {10, 10, 20, 20}), (RECT{}));
  EXPECT_EQ(bare->childCount(), 0u);

  // Two position attributes: those two are written, none are added.
  _tagXMLNode* half = main.controls()->AddChildNode(u"Control");
  half->AddAttribute(u"name", u"half");
  half->AddAttribute(u"type", u"Static");
  _tagXMLNode* pos = half->AddChildNode(u"position");
  pos->AddAttribute(u"left", u"3");
  pos->AddAttribute(u"top", u"4");
  // The entry has no width or height to read, yet the new rectangle is returned in full.
  EXPECT_EQ(move(half, {10, 10, 20, 20}), (RECT{10, 10, 20, 20}));
  ASSERT_EQ(pos->attributeCount(), 2u);
  EXPECT_EQ(attr(pos, 0), u"10");
  EXPECT_EQ(attr(pos, 1), u"10");
}

TEST_F(MoveTest, HostilePositionsAndRectanglesStayInside) {
  struct Case {
    std::int32_t x, y, w, h;  // the control's current place in the layout
    RECT requested;
    RECT used;
  };
  // In the first row right - left is 2^32 - 1, too large for 32 bits: the size saturates, and with
  // left at 1 the right edge stops at INT_MAX. In the second row the size is 0, so both edges land
  // on the limits 274 and 99. The last two rows have places that cross the picture's edges, so
  // restoring and drawing must clip.
  const Case cases[] = {
      {-2000000000, 2000000000, INT_MAX, INT_MAX, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {1, 1, INT_MAX, INT_MAX}},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {274, 99, 274, 99}},
      {INT_MIN, INT_MIN, -5, -5, {INT_MIN, 0, INT_MIN, 0}, {1, 1, 1, 1}},
      {270, 95, 50, 50, {50, 50, 40, 40}, {50, 50, 40, 40}},
      {-100, -100, 102, 102, {-100, -100, 2, 2}, {1, 1, 103, 103}},
  };
  int n = 0;
  for (const Case& c : cases) {
    for (const char16_t* kind : {u"Button", u"Static", u"Slider"}) {
      // A unique name for each control gives it a bitmap entry of its own, so no lookup can find
      // the record of an earlier case.
      const std::u16string name = u"h" + formatDecimal(n++);
      // 16 classes whatever the size, even for a negative one, so nearly all pixels of the large
      // rectangles have no class.
      _tagXMLNode* control = addControl(name, kind, c.x, c.y, c.w, c.h, std::vector<std::int32_t>(16, 4));
      // n has already been incremented, so the message counts control kinds from 1 to 15. The
      // table row, counted from 0, is (n - 1) / 3.
      EXPECT_EQ(move(control, c.requested), c.used) << "case " << n;
      const COLORREF colour = RGB(10, 20, 30);
      // This move starts from the place the previous one wrote, so for the first row the old
      // rectangle to restore is itself INT_MAX - 1 wide and high.
      move(control, c.requested, &colour);
    }
  }
  // The widest one is written saturated.
  EXPECT_EQ(positionOf(main.controls()->childAt(0)), (std::vector<std::int32_t>{1, 1, INT_MAX - 1, INT_MAX - 1}));
}

}  // namespace
