/*
 * Checks the two CImageControl writers that build a bitmap from a picture, a strip and a layout
 * tree. A target starts black with the picture at (1, 1). State rectangles named by the controls
 * are then derived from the strip and a base colour, which is the picture pixel under the control
 * or, for display properties, the colour argument. The lyric writer also replaces colour texts in
 * the layout tree. The tests build that tree with Layout, work out the expected bitmap in their
 * own pixel loops and compare whole images.
 */
#include "engine/image/image_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kNeutral = RGB(90, 91, 92);  // a strip pixel that copies the base

constexpr std::int32_t kPictureW = 20;
constexpr std::int32_t kPictureH = 10;
// The target is 60 rows high, so from row 12 on, a strip of 48 rows reaches its bottom exactly.
constexpr std::int32_t kH0 = kPictureH + 2;  // the strip's row 0 is the target's row kH0

// A picture colour that names its coordinates, in mid range so that both
// AddValue and DelValue keep the coordinates visible.
constexpr COLORREF code(std::int32_t x, std::int32_t y) {
  // x stays below 20 and y below 10, so the channels lie between 100 and 140. Adding 100 gives at
  // most 240 and taking off 80 leaves at least 20, so neither derivation clamps and two picture
  // pixels cannot end up alike.
  return RGB(static_cast<std::uint8_t>(100 + x), static_cast<std::uint8_t>(120 + y), 140);
}

CImage codedPicture(std::int32_t bpp = 24) {
  CImage picture = makeImage(kPictureW, kPictureH, 0, bpp);
  for (std::int32_t y = 0; y < kPictureH; ++y) {
    for (std::int32_t x = 0; x < kPictureW; ++x) setPixelAt(picture, x, y, code(x, y));
  }
  return picture;
}

/// What the target holds before any state image: black with the picture at (1, 1).
CImage untouchedTarget(std::int32_t marginX, const CImage& picture) {
  // The lyric writer adds 50 columns and the playlist writer 10; both add 50 rows. The 20 x 10
  // picture thus gives 70 x 60 or 30 x 60.
  CImage image = makeImage(picture.GetWidth() + marginX, picture.GetHeight() + 50, kBlack);
  for (std::int32_t y = 0; y < picture.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < picture.GetWidth(); ++x) setPixelAt(image, x + 1, y + 1, pixelAt(picture, x, y));
  }
  return image;
}

/// One layout root: child 0 the bitmap list with its group, child 1 the control list.
struct Layout {
  // root holds the nodes; group and controls are plain pointers into its tree. The tests keep such
  // pointers while adding further siblings, so a node must not move when its list grows.
  _tagXMLNode root;
  _tagXMLNode* group;
  _tagXMLNode* controls;

  Layout() {
    group = root.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
    controls = root.AddChildNode(u"ControlList");
  }

  _tagXMLNode* bitmap(const std::u16string& name, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    _tagXMLNode* b = group->AddChildNode(u"Bitmap");
    b->AddAttribute(u"name", name);
    b->AddAttribute(u"x", formatDecimal(x));
    b->AddAttribute(u"y", formatDecimal(y));
    b->AddAttribute(u"width", formatDecimal(w));
    b->AddAttribute(u"height", formatDecimal(h));
    return b;
  }

  /// A control entry with its position entry and one child per state name.
  _tagXMLNode* control(const std::u16string& name, const std::u16string& kind, std::int32_t x, std::int32_t y,
                       const std::vector<std::u16string>& states = {}) {
    _tagXMLNode* c = controls->AddChildNode(u"Control");
    c->AddAttribute(u"name", name);
    c->AddAttribute(u"type", kind);
    // The position entry is added first and is child 0, so state s, counted from 0, becomes child
    // s + 1. The slider and TotalTime tests depend on these child numbers.
    _tagXMLNode* pos = c->AddChildNode(u"position");
    pos->AddAttribute(u"left", formatDecimal(x));
    pos->AddAttribute(u"top", formatDecimal(y));
    pos->AddAttribute(u"width", u"4");
    pos->AddAttribute(u"height", u"3");
    for (const std::u16string& s : states) c->AddChildNode(u"state")->AddAttribute(u"bitmap", s);
    return c;
  }
};

_tagXMLNode* addProperty(_tagXMLNode* control, const std::u16string& name, const std::u16string& type,
                         const std::u16string& value) {
  _tagXMLNode* p = control->AddChildNode(u"property");
  // The tests read the value back as attribute 2, so these three attributes have to be added in
  // this order.
  p->AddAttribute(u"name", name);
  p->AddAttribute(u"type", type);
  p->AddAttribute(u"value", value);
  return p;
}

std::u16string value(const _tagXMLNode* node, std::size_t attribute) {
  // A missing attribute gives a marker text, so a comparison fails with a readable message instead
  // of following a null pointer.
  const std::u16string* v = node->attributeValueAt(attribute);
  return v ? *v : u"<none>";
}

/// A strip of the target's width, neutral, with a black pixel at (0, 0), a
/// white one at (1, 0) and near misses at (2, 0) and (3, 0) of every 4 x 3
/// cell: cell origins every 4 columns and 3 rows.
CImage cellStrip(std::int32_t width, std::int32_t height, std::int32_t bpp = 24) {
  CImage strip = makeImage(width, height, kNeutral, bpp);
  for (std::int32_t y = 0; y < height; y += 3) {
    // Across the strip just whole cells are marked. At width 70 the last one starts at column 64
    // and columns 68 and 69 stay neutral; at width 30 columns 28 and 29 do.
    for (std::int32_t x = 0; x + 3 < width; x += 4) {
      setPixelAt(strip, x, y, kBlack);
      setPixelAt(strip, x + 1, y, kWhite);
      setPixelAt(strip, x + 2, y, RGB(0, 0, 1));
      setPixelAt(strip, x + 3, y, RGB(255, 255, 254));
    }
  }
  return strip;
}

/// What a target pixel becomes from the strip pixel and base colour.
COLORREF stripRule(COLORREF strip, COLORREF base) {
  // Both matches are exact, so the near misses (0, 0, 1) and (255, 255, 254) fall through to the
  // plain base.
  if (strip == kBlack) return DelValue(base);
  if (strip == kWhite) return AddValue(base);
  return base;
}

/// Draws, into `expected`, a state image of bitmap rectangle (ex, ey, ew, eh)
/// over the picture at (px, py), where every source lies inside its image.
void expectState(CImage& expected, const CImage& strip, std::int32_t ex, std::int32_t ey, std::int32_t ew,
                 std::int32_t eh, std::int32_t px, std::int32_t py) {
  // The strip is read at the target's own column and kH0 rows higher. For the entry at (4, 18) and
  // a control at (3, 2), target pixel (4, 18) combines strip pixel (4, 6) with picture pixel (3,
  // 2). The base comes from code(), so the picture has to be a codedPicture().
  for (std::int32_t k = 0; k < eh; ++k) {
    for (std::int32_t i = 0; i < ew; ++i) {
      setPixelAt(expected, ex + i, ey + k, stripRule(pixelAt(strip, ex + i, ey - kH0 + k), code(px + i, py + k)));
    }
  }
}

// --- the lyric writer -----------------------------------------------------------

TEST(LyricImage, TargetIsPicturePlusMarginsWithThePictureAtOneOne) {
  const CImage picture = codedPicture();
  CImageControl store;
  CImage target = makeImage(3, 3, kWhite);  // an old bitmap is replaced
  // Without strip and layout just the margins and the picture are written, so the colour argument
  // leaves no trace.
  store.WriteTransparentLyricImage(&target, &picture, nullptr, nullptr, RGB(1, 2, 3));
  EXPECT_TRUE(imagesEqual(untouchedTarget(50, picture), target));
  EXPECT_EQ(target.GetBPP(), 24);
  // The same target is reused, so it has to shrink from 70 to 30 columns.
  store.WriteTransparentPlaylistImage(&target, &picture, nullptr, nullptr);
  EXPECT_TRUE(imagesEqual(untouchedTarget(10, picture), target));
}

TEST(LyricImage, ButtonStatesFollowTheStripRuleOverThePictureUnderTheControl) {
  for (std::int32_t bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    const CImage picture = codedPicture(bpp);
    // The strip is as wide as the target, so columns match one to one. Its depth follows the
    // picture's, which runs the rule on sources of 24 and of 32 bits.
    const CImage strip = cellStrip(kPictureW + 50, 48, bpp);
    Layout layout;
    layout.bitmap(u"play", 4, kH0 + 6, 4, 3);    // strip cell (4, 6)
    layout.bitmap(u"pause", 12, kH0 + 9, 4, 3);  // strip cell (12, 9)
    // PAUSE has to find the entry named pause. Both states take their base from the same picture
    // area at (3, 2), though their rectangles differ.
    layout.control(u"Play", u"Button", 3, 2, {u"play", u"PAUSE"});
    CImageControl store;
    CImage target;
    store.WriteTransparentLyricImage(&target, &picture, &strip, &layout.root, RGB(1, 2, 3));

    CImage expected = untouchedTarget(50, picture);
    expectState(expected, strip, 4, kH0 + 6, 4, 3, 3, 2);
    expectState(expected, strip, 12, kH0 + 9, 4, 3, 3, 2);
    EXPECT_TRUE(imagesEqual(expected, target));
    // The rule at a glance: the black pixel darkens, the white brightens, near misses copy.
    EXPECT_EQ(pixelAt(target, 4, kH0 + 6), RGB(23, 42, 60));     // DelValue of (103, 122, 140)
    EXPECT_EQ(pixelAt(target, 5, kH0 + 6), RGB(204, 222, 240));  // AddValue of (104, 122, 140)
    EXPECT_EQ(pixelAt(target, 6, kH0 + 6), code(5, 2));
    EXPECT_EQ(pixelAt(target, 7, kH0 + 8), code(6, 4));
  }
}

// The rectangles of A, track, s1 and m1 must stay black. Types match without regard to case but as
// whole words, so MenuButton is no button, and a static field gets no state image.
TEST(LyricImage, KindsAndWhichChildrenAndEntriesAreDrawn) {
  const CImage picture = codedPicture();
  const CImage strip = cellStrip(kPictureW + 50, 48);
  Layout layout;
  layout.bitmap(u"a", 0, kH0, 4, 3);
  layout.bitmap(u"A", 4, kH0, 4, 3);  // same name in another case: not drawn by a button
  layout.bitmap(u"track", 8, kH0, 4, 3);
  layout.bitmap(u"thumb", 12, kH0, 4, 3);
  layout.bitmap(u"t1", 16, kH0, 4, 3);
  layout.bitmap(u"s1", 20, kH0, 4, 3);
  layout.bitmap(u"m1", 24, kH0, 4, 3);
  layout.bitmap(u"c1", 28, kH0, 4, 3);
  layout.control(u"Play", u"button", 1, 1, {u"A"});
  // After the position entry, track is child 1 and thumb is child 2.
  layout.control(u"Seek", u"SLIDER", 5, 2, {u"track", u"thumb"});
  _tagXMLNode* toggle = layout.control(u"Repeat", u"Toggle", 9, 3);
  toggle->AddChildNode(u"empty");  // a child without attributes is passed over
  toggle->AddChildNode(u"state")->AddAttribute(u"bitmap", u"t1");
  layout.control(u"Title", u"Static", 2, 2, {u"s1"});
  layout.control(u"Menu", u"MenuButton", 2, 2, {u"m1"});
  layout.controls->AddChildNode(u"Control")->AddAttribute(u"type", u"Button");         // one attribute: passed over
  // Clearing the attributes keeps child 0 in place, so the state is still child 1 while left and
  // top are gone.
  layout.control(u"Play2", u"Button", 0, 0, {u"c1"})->childAt(0)->attributes.clear();  // position reads (0, 0)
  CImageControl store;
  CImage target;
  store.WriteTransparentLyricImage(&target, &picture, &strip, &layout.root, RGB(1, 2, 3));

  CImage expected = untouchedTarget(50, picture);
  expectState(expected, strip, 0, kH0, 4, 3, 1, 1);   // "A" finds "a" first
  expectState(expected, strip, 12, kH0, 4, 3, 5, 2);  // the slider's child 2 only
  expectState(expected, strip, 16, kH0, 4, 3, 9, 3);  // the toggle
  expectState(expected, strip, 28, kH0, 4, 3, 0, 0);  // missing position attributes read 0
  EXPECT_TRUE(imagesEqual(expected, target));
}

TEST(LyricImage, DisplayPropertiesAreDrawnInTheColourThenGetTheirColourTexts) {
  const CImage picture = codedPicture();
  const CImage strip = cellStrip(kPictureW + 50, 48);
  // Lighter: 120 + 100 = 220 (dc), 60 + 100 = 160 (a0), and 200 + 100 clamps to 255 (ff). Darker:
  // 120 - 80 = 40 (28), 60 - 80 clamps to 0, and 200 - 80 = 120 (78).
  const COLORREF colour = RGB(120, 60, 200);  // lighter dca0ff, darker 280078
  Layout layout;
  layout.bitmap(u"face", 0, kH0, 4, 3);
  layout.bitmap(u"FACE", 4, kH0 + 3, 4, 3);  // every entry of the name is drawn
  layout.bitmap(u"mirskin_lyric_main", 8, kH0, 5, 2);
  layout.bitmap(u"MIRSKIN_LYRIC_REGISTER_WND_BG", 14, 0, 3, 2);  // over the picture
  layout.bitmap(u"bar", 20, kH0, 4, 3);
  layout.bitmap(u"unused", 24, kH0, 4, 3);
  _tagXMLNode* custom = layout.control(u"Lyric", u"Custom", 0, 0);
  // The position entry is a child like the others.
  custom->childAt(0)->AddAttribute(u"kind", u"Bitmap");
  // The bitmap name is the attribute that follows the one whose value is bitmap. Here that pair is
  // attributes 4 and 5, in a property it is 1 and 2, so the position of the pair is not fixed.
  custom->childAt(0)->AddAttribute(u"image", u"bar");
  _tagXMLNode* face = addProperty(custom, u"FaceColor[0]", u"bitmap", u"face");
  // Attribute 2 holds the bitmap name and is also where the colour text goes, so the drawing has
  // to read it before the text overwrites it.
  _tagXMLNode* background = addProperty(custom, u"background[0]", u"BITMAP", u"MIRSKIN_LYRIC_MAIN");
  _tagXMLNode* highlight = addProperty(custom, u"HighlightColor[0]", u"color", u"old");
  _tagXMLNode* lastBitmap = addProperty(custom, u"Other", u"color", u"bitmap");  // no attribute after it
  _tagXMLNode* wnd = addProperty(custom, u"Wnd", u"bitmap", u"mirskin_lyric_register_wnd_bg");
  CImageControl store;
  CImage target;
  store.WriteTransparentLyricImage(&target, &picture, &strip, &layout.root, colour);

  CImage expected = untouchedTarget(50, picture);
  for (std::int32_t k = 0; k < 3; ++k) {
    for (std::int32_t i = 0; i < 4; ++i) {
      // face and bar lie over strip cells with the same pattern. The base is the colour argument
      // here, not a picture pixel.
      for (std::int32_t ex : {0, 20}) {
        setPixelAt(expected, ex + i, kH0 + k, stripRule(pixelAt(strip, ex + i, k), colour));
      }
      setPixelAt(expected, 4 + i, kH0 + 3 + k, stripRule(pixelAt(strip, 4 + i, 3 + k), colour));
    }
  }
  for (std::int32_t k = 0; k < 2; ++k) {
    // These two bitmap names get a flat fill. The strip pixel at (8, 0) is black, so applying the
    // strip rule would darken the first pixel of the main rectangle.
    for (std::int32_t i = 0; i < 5; ++i) setPixelAt(expected, 8 + i, kH0 + k, colour);
    for (std::int32_t i = 0; i < 3; ++i) setPixelAt(expected, 14 + i, k, colour);
  }
  EXPECT_TRUE(imagesEqual(expected, target));

  EXPECT_EQ(value(face, 2), u"dca0ff");
  EXPECT_EQ(value(background, 2), u"783cc8");  // the bitmap name replaced by the colour text
  EXPECT_EQ(value(highlight, 2), u"280078");   // the darker colour
  EXPECT_EQ(value(lastBitmap, 2), u"bitmap");
  EXPECT_EQ(value(wnd, 2), u"mirskin_lyric_register_wnd_bg");
  EXPECT_EQ(value(custom->childAt(0), 2), u"4");  // the position entry has no property name
}

TEST(LyricImage, EachPropertyNameSelectsItsColourWithoutRegardToCase) {
  struct Case {
    std::u16string name;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"FaceColor[0]", u"dca0ff"},
      {u"facetopcolor[0]", u"dca0ff"},
      {u"FACEBOTTOMCOLOR[0]", u"dca0ff"},
      {u"FontColor[0]", u"280078"},
      {u"HighlightColor[0]", u"280078"},
      {u"NameActivateColor[0]", u"dca0ff"},
      {u"NameInActivateColor[0]", u"280078"},
      {u"TextColor[0]", u"280078"},
      {u"ActiveColor[0]", u"280078"},
      {u"BgColor[0]", u"783cc8"},
      {u"Background[0]", u"783cc8"},
      // Not in the table: left as it is.
      {u"FaceColor[1]", u"old"},
      {u"FaceColor", u"old"},
      {u"FaceColor[0] ", u"old"},
      {u"", u"old"},
  };
  Layout layout;
  _tagXMLNode* custom = layout.control(u"Lyric", u"CUSTOM", 0, 0);
  std::vector<_tagXMLNode*> properties;
  for (const Case& c : cases) properties.push_back(addProperty(custom, c.name, u"color", u"old"));
  _tagXMLNode* shortProperty = custom->AddChildNode(u"property");
  shortProperty->AddAttribute(u"name", u"FaceColor[0]");  // no attribute 2: none is added
  CImageControl store;
  CImage target;
  // With no picture and no strip there is nothing to derive, yet the texts must still be written.
  // The [0] is part of the name: FaceColor and FaceColor[1] keep their old text.
  store.WriteTransparentLyricImage(&target, nullptr, nullptr, &layout.root, RGB(120, 60, 200));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(value(properties[k], 2), cases[k].expected) << std::string(cases[k].name.begin(), cases[k].name.end());
  }
  EXPECT_EQ(shortProperty->attributeCount(), 1u);
}

TEST(LyricImage, TotalTimeGetsTheLighterAndDarkerTexts) {
  Layout layout;
  _tagXMLNode* total = layout.control(u"totaltime", u"STATIC", 0, 0, {u"x", u"y"});
  // With bitmap as attribute 0, b becomes attribute 2, the one that takes the darker text. Child 1
  // takes the lighter text in its attribute 0.
  total->childAt(2)->AddAttribute(u"a", u"old");
  total->childAt(2)->AddAttribute(u"b", u"old");
  _tagXMLNode* button = layout.control(u"TotalTime", u"Button", 0, 0, {u"x", u"y"});
  _tagXMLNode* shortTotal = layout.control(u"TotalTime", u"Static", 0, 0);  // no children 1, 2
  CImageControl store;
  const CImage picture = codedPicture();
  CImage target;
  store.WriteTransparentLyricImage(&target, &picture, nullptr, &layout.root, RGB(120, 60, 200));
  EXPECT_EQ(value(total->childAt(1), 0), u"dca0ff");
  EXPECT_EQ(value(total->childAt(2), 2), u"280078");
  EXPECT_EQ(value(total->childAt(2), 0), u"y");
  EXPECT_EQ(value(button->childAt(1), 0), u"x");  // only a static field
  EXPECT_EQ(shortTotal->childCount(), 1u);
}

// --- the playlist writer ---------------------------------------------------------

TEST(PlaylistImage, OnlyButtonsAndTogglesWithEveryEntryOfTheName) {
  const CImage picture = codedPicture();
  const CImage strip = cellStrip(kPictureW + 10, 48);
  Layout layout;
  layout.bitmap(u"a", 0, kH0, 4, 3);
  layout.bitmap(u"A", 4, kH0 + 3, 4, 3);  // every entry of the name
  layout.bitmap(u"track", 8, kH0, 4, 3);
  layout.bitmap(u"mirskin_lyric_main", 12, kH0, 4, 3);
  layout.bitmap(u"t1", 16, kH0, 4, 3);
  layout.control(u"Play", u"BUTTON", 1, 1, {u"a"});
  // The lyric writer draws a slider's child 2; here track is that child and its rectangle must
  // stay black.
  layout.control(u"Seek", u"Slider", 5, 2, {u"x", u"track"});
  layout.control(u"Repeat", u"toggle", 9, 3, {u"t1"});
  _tagXMLNode* custom = layout.control(u"Lyric", u"Custom", 0, 0);
  _tagXMLNode* background = addProperty(custom, u"Background[0]", u"bitmap", u"mirskin_lyric_main");
  _tagXMLNode* total = layout.control(u"TotalTime", u"Static", 0, 0, {u"x", u"y"});
  CImageControl store;
  CImage target;
  // This writer is given no colour, and the Custom and TotalTime texts must come back unchanged.
  store.WriteTransparentPlaylistImage(&target, &picture, &strip, &layout.root);

  CImage expected = untouchedTarget(10, picture);
  expectState(expected, strip, 0, kH0, 4, 3, 1, 1);
  expectState(expected, strip, 4, kH0 + 3, 4, 3, 1, 1);
  expectState(expected, strip, 16, kH0, 4, 3, 9, 3);
  EXPECT_TRUE(imagesEqual(expected, target));
  EXPECT_EQ(value(background, 2), u"mirskin_lyric_main");
  EXPECT_EQ(value(total->childAt(1), 0), u"x");
}

// --- hostile rectangles -----------------------------------------------------------

TEST(StripClipping, PixelsWhoseTargetStripOrPictureSourceIsOutsideStayAsTheyAre) {
  struct Case {
    const char* what;
    std::int32_t ex, ey, ew, eh;  // bitmap rectangle
    std::int32_t px, py;          // control position
    std::int32_t stripH;
    // The part actually drawn: columns [i0, i1), rows [k0, k1) of the rectangle.
    std::int32_t i0, i1, k0, k1;
  };
  const std::int32_t tw = kPictureW + 50;  // 70
  const std::int32_t th = kPictureH + 50;  // 60
  // A pixel is drawn when its target, strip and picture positions all exist. With the control at x
  // = 17 the picture offers columns 17 to 19, so i stops at 3; with the control at (-1, -2)
  // drawing starts at i = 1, k = 2. The huge width stops at 20, where the picture ends before the
  // target does. In the far-away cases a sum such as INT_MAX + INT_MAX does not fit an int, so
  // clipping must not rely on it.
  const Case cases[] = {
      {"inside", 2, kH0 + 1, 4, 3, 0, 0, 48, 0, 4, 0, 3},
      {"past the target's right edge", tw - 2, kH0, 4, 3, 0, 0, 48, 0, 2, 0, 3},
      {"past the target's bottom", 0, th - 1, 4, 3, 0, 0, 48, 0, 4, 0, 1},
      {"strip rows end early", 0, kH0 + 4, 4, 3, 0, 0, 5, 0, 4, 0, 1},
      {"strip rows above the strip", 0, kH0 - 2, 4, 3, 0, 0, 48, 0, 4, 2, 3},
      {"picture ends on the right", 4, kH0, 4, 3, kPictureW - 3, 0, 48, 0, 3, 0, 3},
      {"picture ends below", 4, kH0, 4, 3, 0, kPictureH - 2, 48, 0, 4, 0, 2},
      {"control left of the picture", 4, kH0, 4, 3, -1, -2, 48, 1, 4, 2, 3},
      {"left of the target", -2, kH0, 4, 3, 0, 0, 48, 2, 4, 0, 3},
      {"huge width", 0, kH0, INT_MAX, 3, 0, 0, 48, 0, kPictureW, 0, 3},
      {"far away", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 48, 0, 0, 0, 0},
      {"far before", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 48, 0, 0, 0, 0},
      {"control far away", 0, kH0, 4, 3, INT_MAX, INT_MIN, 48, 0, 0, 0, 0},
      {"negative size", 0, kH0, -4, -3, 0, 0, 48, 0, 0, 0, 0},
  };
  const CImage picture = codedPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The strip height varies by case: with 5 rows, an entry starting at strip row 4 has one row
    // left.
    const CImage strip = cellStrip(tw, c.stripH);
    Layout layout;
    layout.bitmap(u"b", c.ex, c.ey, c.ew, c.eh);
    layout.control(u"Play", u"Button", c.px, c.py, {u"b"});
    CImageControl store;
    CImage target;
    store.WriteTransparentLyricImage(&target, &picture, &strip, &layout.root, 0);
    CImage expected = untouchedTarget(50, picture);
    // Equal bounds make these loops empty, so the untouched target is expected.
    for (std::int32_t k = c.k0; k < c.k1; ++k) {
      for (std::int32_t i = c.i0; i < c.i1; ++i) {
        setPixelAt(expected, c.ex + i, c.ey + k,
                   stripRule(pixelAt(strip, c.ex + i, c.ey - kH0 + k), code(c.px + i, c.py + k)));
      }
    }
    EXPECT_TRUE(imagesEqual(expected, target));
  }
}

TEST(StripClipping, DisplayFillsAndDerivationsAreClippedToTargetAndStrip) {
  const CImage picture = codedPicture();
  const CImage strip = cellStrip(30, 4);  // narrower and shorter than the target's state area
  const COLORREF colour = RGB(120, 60, 200);
  Layout layout;
  layout.bitmap(u"MIRSKIN_LYRIC_MAIN", 66, 58, 10, 10);  // 4 x 2 inside the 70 x 60 target
  // This rectangle ends at INT_MIN + INT_MAX = -1, left of and above the target, so it paints
  // nothing. The entry before it has the same name and must still be filled.
  layout.bitmap(u"MIRSKIN_LYRIC_MAIN", INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  layout.bitmap(u"face", 28, kH0 + 2, 5, 5);  // strip columns 28, 29 and rows 2, 3 only
  _tagXMLNode* custom = layout.control(u"Lyric", u"Custom", 0, 0);
  addProperty(custom, u"Background[0]", u"bitmap", u"MIRSKIN_LYRIC_MAIN");
  addProperty(custom, u"FaceColor[0]", u"bitmap", u"face");
  CImageControl store;
  CImage target;
  store.WriteTransparentLyricImage(&target, &picture, &strip, &layout.root, colour);
  CImage expected = untouchedTarget(50, picture);
  for (std::int32_t y = 58; y < 60; ++y) {
    for (std::int32_t x = 66; x < 70; ++x) setPixelAt(expected, x, y, colour);
  }
  for (std::int32_t k = 2; k < 4; ++k) {
    // No whole cell fits at column 28, so these strip pixels are neutral and the four target
    // pixels take the plain colour.
    for (std::int32_t x = 28; x < 30; ++x) setPixelAt(expected, x, kH0 + k, stripRule(pixelAt(strip, x, k), colour));
  }
  EXPECT_TRUE(imagesEqual(expected, target));
}

TEST(StripClipping, MissingImagesAndLayoutPartsDoNothingHarmful) {
  const CImage picture = codedPicture();
  const CImage strip = cellStrip(70, 48);
  Layout layout;
  layout.bitmap(u"b", 0, kH0, 4, 3);
  layout.bitmap(u"MIRSKIN_LYRIC_MAIN", 10, kH0, 4, 3);
  layout.group->AddChildNode(u"Bitmap");  // nameless, no rectangle
  layout.control(u"Play", u"Button", 0, 0, {u"b", u""});
  _tagXMLNode* custom = layout.control(u"Lyric", u"Custom", 0, 0);
  _tagXMLNode* background = addProperty(custom, u"Background[0]", u"bitmap", u"MIRSKIN_LYRIC_MAIN");
  // This button has no children, hence neither a position nor a state to draw.
  _tagXMLNode* noPosition = layout.controls->AddChildNode(u"Control");
  noPosition->AddAttribute(u"name", u"Bare");
  noPosition->AddAttribute(u"type", u"Button");
  CImageControl store;

  // No strip: state images need it, the background fill does not.
  CImage target;
  store.WriteTransparentLyricImage(&target, &picture, nullptr, &layout.root, RGB(7, 8, 9));
  CImage expected = untouchedTarget(50, picture);
  for (std::int32_t k = 0; k < 3; ++k) {
    for (std::int32_t i = 0; i < 4; ++i) setPixelAt(expected, 10 + i, kH0 + k, RGB(7, 8, 9));
  }
  EXPECT_TRUE(imagesEqual(expected, target));
  // Channels are padded to two digits: 7, 8 and 9 give 070809.
  EXPECT_EQ(value(background, 2), u"070809");

  // No picture: a 50 x 50 target; a button has no picture pixels to derive from.
  background->attributes[2]->value = u"MIRSKIN_LYRIC_MAIN";  // the first call replaced the name
  store.WriteTransparentLyricImage(&target, nullptr, &strip, &layout.root, RGB(7, 8, 9));
  // A missing picture counts as 0 x 0, so the margins alone make the size.
  EXPECT_EQ(target.GetWidth(), 50);
  EXPECT_EQ(target.GetHeight(), 50);
  EXPECT_EQ(pixelAt(target, 0, kH0), kBlack);
  EXPECT_EQ(pixelAt(target, 10, kH0), RGB(7, 8, 9));  // the fill is placed in the target's coordinates
  const CImage empty;
  // An empty picture must act like a null one: 0 + 10 columns.
  store.WriteTransparentPlaylistImage(&target, &empty, &strip, &layout.root);
  EXPECT_EQ(target.GetWidth(), 10);

  // No target: the properties are still written.
  addProperty(custom, u"FontColor[0]", u"color", u"old");
  store.WriteTransparentLyricImage(nullptr, &picture, &strip, &layout.root, RGB(120, 60, 200));
  // Child 1 is the background property and child 2 the one just added; FontColor takes the darker
  // text.
  EXPECT_EQ(value(custom->childAt(2), 2), u"280078");
  store.WriteTransparentPlaylistImage(nullptr, &picture, &strip, &layout.root);

  // No root, a root without lists.
  store.WriteTransparentLyricImage(&target, &picture, &strip, nullptr, 0);
  EXPECT_TRUE(imagesEqual(untouchedTarget(50, picture), target));
  _tagXMLNode bare;
  // With a single child the root has no control list at position 1.
  bare.AddChildNode(u"OnlyOneChild");
  store.WriteTransparentLyricImage(&target, &picture, &strip, &bare, 0);
  store.WriteTransparentPlaylistImage(&target, &picture, &strip, &bare);
  // The playlist call came last, so this compares its 30-column target, which must have replaced
  // the 70-column one.
  EXPECT_TRUE(imagesEqual(untouchedTarget(10, picture), target));
}

TEST(StripClipping, APictureTooLargeForTheMarginsLeavesTheTargetEmpty) {
  CImage picture;
  // The lyric margin of 50 columns would exceed kMaxImageSide by 30, so that target cannot be
  // created. The playlist margin of 10 stays 10 below the limit.
  ASSERT_TRUE(picture.Create(kMaxImageSide - 20, 1, 24));
  Layout layout;
  _tagXMLNode* total = layout.control(u"TotalTime", u"Static", 0, 0, {u"x", u"y"});
  CImageControl store;
  CImage target = makeImage(2, 2, kWhite);
  store.WriteTransparentLyricImage(&target, &picture, &picture, &layout.root, RGB(120, 60, 200));
  // The old 2 x 2 bitmap must be gone too, and the text checked next shows that the layout is
  // updated even when the target could not be made.
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(value(total->childAt(1), 0), u"dca0ff");
  store.WriteTransparentPlaylistImage(&target, &picture, &picture, &layout.root);
  EXPECT_FALSE(target.IsNull());  // 10 wider still fits
}

}  // namespace
