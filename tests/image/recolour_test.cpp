#include "engine/image/image_control.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/layout/window_color.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/image.h"
#include "tests/support/image_testing.h"

namespace {

using testing_support::describeColour;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

// Matches none of the key colours, so a bitmap filled with it comes out entirely in Bg. Tests then
// add a few marked pixels and can treat everything else as background.
constexpr COLORREF kPlain = RGB(90, 91, 92);  // no key colour

// Twelve distinct colours, so that a wrong entry shows.
WindowColor distinctColours() {
  // Each text is one higher in every channel than the one before it, so taking a neighbouring
  // entry by mistake changes all three channels. Bg averages (16 + 32 + 48) / 3 = 32, which counts
  // as dark for the red key. MiniPicture is not set here; the band tests that need it set it
  // themselves.
  WindowColor c;
  c.Bg = u"102030";
  c.Bg2 = u"112131";
  c.Bg3 = u"122232";
  c.Font = u"132333";
  c.FocusBg = u"142434";
  c.FocusFont = u"152535";
  c.FocusTop = u"162636";
  c.FocusBottom = u"172737";
  c.Etc1 = u"182838";
  c.Etc2 = u"192939";
  c.Etc3 = u"1a2a3a";
  c.Etc4 = u"1b2b3b";
  return c;
}

// --- small layouts ---------------------------------------------------------------

void addPosition(_tagXMLNode* control, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  // The order of these attributes counts, because tests also read them by index: left is attribute
  // 0, top 1, width 2 and height 3.
  _tagXMLNode* pos = control->AddChildNode(u"position");
  pos->AddAttribute(u"left", formatDecimal(x));
  pos->AddAttribute(u"top", formatDecimal(y));
  pos->AddAttribute(u"width", formatDecimal(w));
  pos->AddAttribute(u"height", formatDecimal(h));
}

/// A control entry with a position entry and `properties` property children
/// of three attributes each, every value "old".
_tagXMLNode* addControl(_tagXMLNode& list, const std::u16string& name, int properties = 15,
                        const std::u16string& kind = u"Static") {
  _tagXMLNode* c = list.AddChildNode(u"Control");
  c->AddAttribute(u"name", name);
  c->AddAttribute(u"type", kind);
  // The position entry has to be added before the properties. It takes child index 0, so property
  // k sits at child index k, and the child numbers in the tests are also the numbers in the names
  // p1, p2 and so on.
  addPosition(c, 1, 2, 3, 4);
  for (int k = 1; k <= properties; ++k) {
    _tagXMLNode* p = c->AddChildNode(u"property");
    p->AddAttribute(u"name", u"p" + formatDecimal(k));
    p->AddAttribute(u"type", u"color");
    // The value is added third so that it is attribute 2, the one that property() reads and that
    // most layout writes replace. Attribute 0 holds the name, for example "p3" on child 3.
    p->AddAttribute(u"value", u"old");
  }
  return c;
}

// Builds an entry with a position child and no properties. The name is a parameter so that tests
// can try other letter cases and names that are nearly the same.
_tagXMLNode* addGradation(_tagXMLNode& list, const std::u16string& name, std::int32_t x, std::int32_t y, std::int32_t w,
                          std::int32_t h) {
  _tagXMLNode* c = list.AddChildNode(u"Control");
  c->AddAttribute(u"name", name);
  c->AddAttribute(u"type", u"Static");
  addPosition(c, x, y, w, h);
  return c;
}

/// Attribute 2 of child `child`; "<none>" when either is missing.
std::u16string property(const _tagXMLNode* control, std::size_t child) {
  const _tagXMLNode* c = control->childAt(child);
  const std::u16string* v = c ? c->attributeValueAt(2) : nullptr;
  return v ? *v : u"<none>";
}

// Each 16-bit unit is cut down to one char, which is exact for the ASCII names and hex digits used
// here. It serves trace messages and comparisons whose failures should print readably.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

// --- key colours -------------------------------------------------------------------

TEST(WindowColours, EveryKeyColourTakesItsEntryAndEveryOtherColourTakesBg) {
  // One source pixel colour and the colour it must have in the target. The same table is walked
  // twice, once to plant the pixels and once to check them, so its order fixes the column of each
  // key.
  struct Key {
    COLORREF source;
    COLORREF expected;
  };
  // Bg 102030 has lightness 32: the red key takes Bg3.
  const Key keys[] = {
      {RGB(255, 255, 255), RGB(0x11, 0x21, 0x31)},  // Bg2
      {RGB(0, 0, 0), RGB(0x12, 0x22, 0x32)},        // Bg3
      {RGB(255, 0, 0), RGB(0x12, 0x22, 0x32)},      // Bg3 (dark Bg)
      {RGB(128, 0, 0), RGB(0x18, 0x28, 0x38)},      // Etc1
      {RGB(0, 128, 0), RGB(0x19, 0x29, 0x39)},      // Etc2
      {RGB(0, 0, 128), RGB(0x1a, 0x2a, 0x3a)},      // Etc3
      {RGB(28, 128, 128), RGB(0x1b, 0x2b, 0x3b)},   // Etc4
      // Near misses take Bg.
      {RGB(28, 128, 129), RGB(0x10, 0x20, 0x30)},
      {RGB(254, 255, 255), RGB(0x10, 0x20, 0x30)},
      {RGB(0, 0, 1), RGB(0x10, 0x20, 0x30)},
      {RGB(0, 0, 255), RGB(0x10, 0x20, 0x30)},  // a pixel class of the store, but no key here
      {RGB(128, 128, 128), RGB(0x10, 0x20, 0x30)},
      {RGB(255, 0, 1), RGB(0x10, 0x20, 0x30)},
  };
  // The source depth varies, but the target must come out as 24 bits per pixel for both.
  for (std::int32_t bpp : {24, 32}) {
    SCOPED_TRACE(bpp);
    CImageControl store;
    // Keys on row 2 of a 20 x 5 bitmap: a row or column slip shows.
    store.windowImages[1] = makeImage(20, 5, kPlain, bpp);
    // The 13 table entries fill columns 3 to 15 of row 2, which leaves plain pixels on both sides
    // of the run.
    int x = 3;
    for (const Key& k : keys) setPixelAt(store.windowImages[1], x++, 2, k.source);
    CImage target = makeImage(3, 3, RGB(1, 2, 3));  // an old bitmap is replaced
    // The two null arguments stand for no control list and no mini picture, so neither gradations
    // nor a paste can disturb the mapped pixels.
    store.SetWindowBgColor(&target, distinctColours(), 1, nullptr, nullptr);
    ASSERT_EQ(target.GetWidth(), 20);
    ASSERT_EQ(target.GetHeight(), 5);
    EXPECT_EQ(target.GetBPP(), 24);
    // Restarts at the first planted column. After the loop x is 16, and the background sweep below
    // uses that as the end of the run to skip.
    x = 3;
    for (const Key& k : keys) {
      EXPECT_EQ(pixelAt(target, x, 2), k.expected)
          << "key " << describeColour(k.source) << " gave " << describeColour(pixelAt(target, x, 2));
      ++x;
    }
    for (std::int32_t y = 0; y < 5; ++y) {
      for (std::int32_t xx = 0; xx < 20; ++xx) {
        // Skips just the planted run. The rest of the bitmap, including columns 0 to 2 and 16 to
        // 19 of the same row, must be Bg.
        if (y == 2 && xx >= 3 && xx < x) continue;
        ASSERT_EQ(pixelAt(target, xx, y), RGB(0x10, 0x20, 0x30)) << xx << "," << y;
      }
    }
    EXPECT_EQ(pixelAt(store.windowImages[1], 3, 2), RGB(255, 255, 255));  // the window bitmap is only read
  }
}

TEST(WindowColours, EveryRowWidthAndEveryPixelOfMixedRuns) {
  // Rows of every width up to 140, so that the blocks of every vector path
  // (16, 32 and 64 pixels), the single pixels after them and the last pixel
  // of a row are all covered; short and long runs of keys and near misses
  // alternate.
  const COLORREF colours[] = {
      RGB(255, 255, 255), RGB(0, 0, 0),      RGB(255, 0, 0),   RGB(128, 0, 0),   RGB(0, 128, 0), RGB(0, 0, 128),
      RGB(28, 128, 128),  RGB(28, 128, 129), RGB(255, 255, 0), RGB(128, 0, 128), kPlain};
  const COLORREF results[] = {RGB(0x11, 0x21, 0x31), RGB(0x12, 0x22, 0x32), RGB(0x12, 0x22, 0x32),
                              RGB(0x18, 0x28, 0x38), RGB(0x19, 0x29, 0x39), RGB(0x1a, 0x2a, 0x3a),
                              RGB(0x1b, 0x2b, 0x3b), RGB(0x10, 0x20, 0x30), RGB(0x10, 0x20, 0x30),
                              RGB(0x10, 0x20, 0x30), RGB(0x10, 0x20, 0x30)};
  constexpr int kCount = static_cast<int>(std::size(colours));
  for (std::int32_t width = 1; width <= 140; ++width) {
    SCOPED_TRACE(width);
    CImageControl store;
    store.windowImages[2] = makeImage(width, 3, kPlain);
    auto which = [&](std::int32_t x, std::int32_t y) { return ((x / (1 + y)) * 7 + y * 3 + width) % kCount; };
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t x = 0; x < width; ++x) setPixelAt(store.windowImages[2], x, y, colours[which(x, y)]);
    }
    CImage target;
    store.SetWindowBgColor(&target, distinctColours(), 2, nullptr, nullptr);
    for (std::int32_t y = 0; y < 3; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(pixelAt(target, x, y), results[which(x, y)])
            << x << "," << y << " from " << describeColour(colours[which(x, y)]);
      }
    }
  }
}

TEST(WindowColours, RepeatedRowsAndRowsThatDifferOnlyAtOneEnd) {
  // A row equal to the one above is copied from its painted copy: rows that
  // repeat, then differ from the row above only in their first or only in
  // their last pixel (a key there, a near miss or plain colour before), must
  // still be painted pixel by pixel.
  const COLORREF white = RGB(255, 255, 255), nearMiss = RGB(254, 255, 255);
  const COLORREF bg = RGB(0x10, 0x20, 0x30), bg2 = RGB(0x11, 0x21, 0x31);
  // The widths sit on and around multiples of 16, where a painter working in blocks would switch
  // to single pixels. At width 1 the first and the last pixel are the same one.
  for (std::int32_t width : {1, 2, 15, 16, 17, 32, 33, 47, 48, 49, 64, 97}) {
    SCOPED_TRACE(width);
    CImageControl store;
    store.windowImages[3] = makeImage(width, 8, kPlain);
    // Rows 0-1 plain; row 2 last pixel white; row 3 same as 2; row 4 first
    // pixel white; row 5 last pixel a near miss; rows 6-7 all white.
    setPixelAt(store.windowImages[3], width - 1, 2, white);
    setPixelAt(store.windowImages[3], width - 1, 3, white);
    setPixelAt(store.windowImages[3], 0, 4, white);
    setPixelAt(store.windowImages[3], width - 1, 5, nearMiss);
    // Two full white rows in a row cover the case where a repeated row consists of key pixels
    // alone.
    for (std::int32_t y : {6, 7}) {
      for (std::int32_t x = 0; x < width; ++x) setPixelAt(store.windowImages[3], x, y, white);
    }
    CImage target;
    store.SetWindowBgColor(&target, distinctColours(), 3, nullptr, nullptr);
    for (std::int32_t y = 0; y < 8; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        // The expectation is taken from the source bitmap after the call, which works because
        // painting leaves the source as it was. Two outcomes are enough, since the plain colour
        // and the near miss both become Bg.
        const bool isWhite = pixelAt(store.windowImages[3], x, y) == white;
        ASSERT_EQ(pixelAt(target, x, y), isWhite ? bg2 : bg) << x << "," << y;
      }
    }
  }
}

TEST(WindowColours, ATargetOfAnySizeEndsAsAFreshOneByteForByte) {
  // A target already holding a picture (of the window's size, or of another
  // size or depth) ends with the same bytes, row padding included, as one
  // painted fresh: nothing of the old picture may show through.
  struct Case {
    std::int32_t width, height, bpp;
  };
  const Case olds[] = {{13, 5, 24}, {13, 5, 32}, {13, 6, 24}, {12, 5, 24}, {16, 5, 24}};
  for (const Case& old : olds) {
    SCOPED_TRACE(testing::Message() << old.width << "x" << old.height << "x" << old.bpp);
    CImageControl store;
    store.windowImages[4] = makeImage(13, 5, kPlain);  // 39 bytes a row: one byte of padding
    for (std::int32_t x = 0; x < 13; x += 3) setPixelAt(store.windowImages[4], x, x % 5, RGB(255, 255, 255));
    CImage fresh;
    store.SetWindowBgColor(&fresh, distinctColours(), 4, nullptr, nullptr);
    CImage target;
    ASSERT_TRUE(target.Create(old.width, old.height, old.bpp));
    const std::size_t oldBytes = static_cast<std::size_t>(-target.GetPitch()) * static_cast<std::size_t>(old.height);
    std::memset(target.GetBits() + target.GetPitch() * (old.height - 1), 0xA5, oldBytes);
    store.SetWindowBgColor(&target, distinctColours(), 4, nullptr, nullptr);
    ASSERT_EQ(target.GetWidth(), 13);
    ASSERT_EQ(target.GetHeight(), 5);
    ASSERT_EQ(target.GetBPP(), 24);
    ASSERT_EQ(target.GetPitch(), fresh.GetPitch());
    const std::size_t bytes = static_cast<std::size_t>(-fresh.GetPitch()) * 5;
    EXPECT_EQ(0, std::memcmp(target.GetBits() + target.GetPitch() * 4, fresh.GetBits() + fresh.GetPitch() * 4, bytes));
  }
}

TEST(WindowColours, RedKeyFollowsTheRoundedDownAverageOfBg) {
  struct Case {
    const char16_t* bg;
    bool takesBg2;
  };
  // The red key turns into Bg2 when the average of the Bg channels, rounded down, is at least 128,
  // and into Bg3 otherwise. The pairs around 128 pin the limit, and ff0000 shows that one bright
  // channel does not suffice.
  const Case cases[] = {
      {u"808080", true},   // average 128
      {u"7f8080", false},  // 383 / 3 = 127
      {u"ff0000", false},  // 85
      {u"ff8001", true},   // 384 / 3 = 128
      {u"ffffff", true},  {u"000000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.bg));
    CImageControl store;
    store.windowImages[4] = makeImage(2, 1, RGB(255, 0, 0));
    WindowColor colours = distinctColours();
    // Only Bg changes between cases. Bg2 and Bg3 stay fixed, so the resulting pixel tells directly
    // which branch was taken.
    colours.Bg = c.bg;
    CImage target;
    store.SetWindowBgColor(&target, colours, 4, nullptr, nullptr);
    EXPECT_EQ(pixelAt(target, 1, 0), c.takesBg2 ? RGB(0x11, 0x21, 0x31) : RGB(0x12, 0x22, 0x32));
  }
}

TEST(WindowColours, EachOperationPaintsItsOwnWindowBitmap) {
  using Operation = std::function<void(CImageControl&, CImage*)>;
  // The lambdas in the table hold this by reference, so it has to be declared before the table and
  // live as long as it.
  const WindowColor colours = distinctColours();
  struct Case {
    int window;
    Operation run;
  };
  const Case cases[] = {
      {0, [&](CImageControl& s, CImage* t) { s.SetControlImage(t, nullptr, colours, nullptr); }},
      {1, [&](CImageControl& s, CImage* t) { s.SetEquealizerImage(t, nullptr, colours); }},
      {2, [&](CImageControl& s, CImage* t) { s.SetLyricWindowImage(t, nullptr, colours); }},
      {3, [&](CImageControl& s, CImage* t) { s.SetPlaylistImage(t, nullptr, colours); }},
      {4, [&](CImageControl& s, CImage* t) { s.SetControl_ShadeImage(t, nullptr, colours); }},
      {5, [&](CImageControl& s, CImage* t) { s.SetLyric_ShadeImage(t, nullptr, colours); }},
      {6, [&](CImageControl& s, CImage* t) { s.SetBandImage(t, nullptr, nullptr, colours, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    CImageControl store;
    // Every window bitmap of its own size; only this window's carries a white pixel.
    for (int w = 0; w < kWindowImageCount; ++w) store.windowImages[w] = makeImage(10 + w, 4 + w, kPlain);
    setPixelAt(store.windowImages[c.window], 2, 1, RGB(255, 255, 255));
    CImage target;
    // All lists are passed as null, so this covers the painting half of each operation on its own.
    c.run(store, &target);
    ASSERT_EQ(target.GetWidth(), 10 + c.window);
    ASSERT_EQ(target.GetHeight(), 4 + c.window);
    EXPECT_EQ(pixelAt(target, 2, 1), RGB(0x11, 0x21, 0x31));
    EXPECT_EQ(pixelAt(target, 3, 1), RGB(0x10, 0x20, 0x30));
  }
}

TEST(WindowColours, MissingWindowBitmapOrIndexGivesAnEmptyTarget) {
  CImageControl store;
  store.windowImages[1] = makeImage(4, 4, kPlain);
  // The target starts with a bitmap so that an empty result proves the call cleared it and did not
  // merely leave it alone.
  CImage target = makeImage(5, 5, kPlain);
  EXPECT_EQ(store.SetWindowBgColor(&target, distinctColours(), 2, nullptr, nullptr), &target);  // never loaded
  EXPECT_TRUE(target.IsNull());
  target = makeImage(5, 5, kPlain);
  store.SetWindowBgColor(&target, distinctColours(), 7, nullptr, nullptr);
  EXPECT_TRUE(target.IsNull());
  // The largest unsigned value would become -1 if the index were narrowed to a signed 32-bit
  // number, so this also covers a range test made on the wrong type.
  store.SetWindowBgColor(&target, distinctColours(), UINT32_MAX, nullptr, nullptr);
  EXPECT_TRUE(target.IsNull());
  // The return value is the target pointer that was passed in, null included.
  EXPECT_EQ(store.SetWindowBgColor(nullptr, distinctColours(), 1, nullptr, nullptr), nullptr);

  // The layout writes of a skipped window are still done.
  _tagXMLNode list;
  // Only slot 1 holds a bitmap while the lyric operation uses slot 2, so painting has no source
  // here. Child 5 must receive Font all the same.
  _tagXMLNode* control = addControl(list, u"LyricCustomControl");
  store.SetLyricWindowImage(&target, &list, distinctColours());
  EXPECT_TRUE(target.IsNull());
  EXPECT_EQ(property(control, 5), u"132333");
  store.SetLyricWindowImage(nullptr, &list, distinctColours());  // no target at all
}

// --- gradations ------------------------------------------------------------------

TEST(WindowGradation, RowsRunFromBgPlus50ToBgMinus50) {
  struct Case {
    const char16_t* bg;
    std::int32_t height;
    std::vector<COLORREF> rows;
  };
  // Row i of a gradation of height h is Bg + 50 - 100 * i / (h - 1) in each channel, held to 0 to
  // 255. With ff1e00 and two rows, the top is 305, 80, 50 cut to 255, 80, 50 and the bottom is
  // 205, -20, -50 cut to 205, 0, 0.
  const Case cases[] = {
      // 100 * i / 3 truncated: 0, 33, 66, 100.
      {u"646464", 4, {RGB(150, 150, 150), RGB(117, 117, 117), RGB(84, 84, 84), RGB(50, 50, 50)}},
      // Channels clamp at both ends.
      {u"ff1e00", 2, {RGB(255, 80, 50), RGB(205, 0, 0)}},
      // One row: no step to divide by, the top colour.
      {u"646464", 1, {RGB(150, 150, 150)}},
      // Truncation toward zero: 100 * 1 / 6 = 16, 100 * 5 / 6 = 83.
      {u"646464",
       7,
       {RGB(150, 150, 150), RGB(134, 134, 134), RGB(117, 117, 117), RGB(100, 100, 100), RGB(84, 84, 84),
        RGB(67, 67, 67), RGB(50, 50, 50)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.bg) + " h=" + std::to_string(c.height));
    CImageControl store;
    // A white source makes everything outside the rectangle Bg2, while the gradation is derived
    // from Bg. The edge between the two is therefore sharp in every case.
    store.windowImages[4] = makeImage(12, 10, RGB(255, 255, 255));
    WindowColor colours = distinctColours();
    colours.Bg = c.bg;
    _tagXMLNode list;
    addGradation(list, u"Gradation", 3, 2, 5, c.height);
    CImage target;
    store.SetControl_ShadeImage(&target, &list, colours);
    for (std::int32_t y = 0; y < 10; ++y) {
      for (std::int32_t x = 0; x < 12; ++x) {
        // The rectangle includes its left and top edges and excludes the right and bottom ones:
        // columns 3 to 7, starting at row 2.
        const bool inside = x >= 3 && x < 8 && y >= 2 && y < 2 + c.height;
        const COLORREF expected = inside ? c.rows[static_cast<std::size_t>(y - 2)] : RGB(0x11, 0x21, 0x31);
        ASSERT_EQ(pixelAt(target, x, y), expected) << x << "," << y << " " << describeColour(pixelAt(target, x, y));
      }
    }
  }
}

TEST(WindowGradation, AnyCaseInListOrderOnlyWhereTheOperationAsksForIt) {
  CImageControl store;
  for (int w = 0; w < kWindowImageCount; ++w) store.windowImages[w] = makeImage(10, 10, kPlain);
  WindowColor colours = distinctColours();
  colours.Bg = u"646464";
  _tagXMLNode list;
  // Gradation names match in any letter case, but the whole name has to match, which is why the
  // entry ending in s below must stay unpainted.
  addGradation(list, u"GRADATION", 0, 0, 4, 4);   // rows 150, 117, 84, 50
  addGradation(list, u"gradation", 0, 2, 2, 2);   // later, over the first: rows 150, 50
  addGradation(list, u"Gradations", 6, 6, 2, 2);  // another name

  const COLORREF bg = RGB(100, 100, 100);
  for (int window : {4, 5, 6}) {
    SCOPED_TRACE(window);
    CImage target;
    if (window == 4) store.SetControl_ShadeImage(&target, &list, colours);
    if (window == 5) store.SetLyric_ShadeImage(&target, &list, colours);
    if (window == 6) store.SetBandImage(&target, &list, nullptr, colours, nullptr);
    EXPECT_EQ(pixelAt(target, 3, 0), RGB(150, 150, 150));
    EXPECT_EQ(pixelAt(target, 3, 3), RGB(50, 50, 50));
    // The first entry alone would leave 84 here. 150 is the top row of the second entry, which
    // proves that entries are painted in list order with later ones on top.
    EXPECT_EQ(pixelAt(target, 1, 2), RGB(150, 150, 150));  // the second one painted last
    EXPECT_EQ(pixelAt(target, 1, 3), RGB(50, 50, 50));
    EXPECT_EQ(pixelAt(target, 3, 2), RGB(84, 84, 84));
    EXPECT_EQ(pixelAt(target, 6, 6), bg);
  }
  // The windows without gradations ignore the entry.
  CImage target;
  // These two operations receive the same list but must not paint from it. The direct calls
  // further down show that gradations depend on whether SetWindowBgColor is handed a list, not on
  // the window index.
  store.SetEquealizerImage(&target, &list, colours);
  EXPECT_EQ(pixelAt(target, 0, 0), bg);
  store.SetControlImage(&target, &list, colours, nullptr);
  EXPECT_EQ(pixelAt(target, 0, 0), bg);
  store.SetWindowBgColor(&target, colours, 1, nullptr, nullptr);
  EXPECT_EQ(pixelAt(target, 0, 0), bg);
  store.SetWindowBgColor(&target, colours, 1, &list, nullptr);  // given a list, any window paints
  EXPECT_EQ(pixelAt(target, 0, 0), RGB(150, 150, 150));
}

TEST(WindowGradation, RectanglesReachingOutOfTheTargetAreClipped) {
  struct Case {
    std::int32_t x, y, w, h;
    std::int32_t px, py;  // a pixel inside both
    COLORREF expected;
  };
  // The step is computed from the full, unclipped height, so clipping hides rows without
  // stretching the rest. In the first case the target's row 0 is row 2 of 4: 100 * 2 / 3 = 66, and
  // 150 - 66 = 84. In the INT_MIN case the right and bottom edges land on -1. In the case with top
  // INT_MAX the bottom edge would wrap to -2 in 32-bit arithmetic, so edges need a wider type.
  const Case cases[] = {
      // Rows before the target still count: the target's row 0 is row 2 of 4.
      {-3, -2, 5, 4, 0, 0, RGB(84, 84, 84)},
      {8, 8, 100, 2, 9, 9, RGB(50, 50, 50)},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, RGB(100, 100, 100)},  // ends before the target
      {0, 0, INT_MAX, INT_MAX, 9, 9, RGB(150, 150, 150)},              // a 9 / (2^31 - 2) step
      {0, INT_MAX, 5, INT_MAX, 0, 0, RGB(100, 100, 100)},              // bottom beyond 32 bits
      {2, 2, 0, 5, 2, 2, RGB(100, 100, 100)},                          // empty
      {2, 2, 5, -3, 2, 2, RGB(100, 100, 100)},                         // negative height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.w) + "," +
                 std::to_string(c.h));
    CImageControl store;
    store.windowImages[5] = makeImage(10, 10, kPlain);
    WindowColor colours = distinctColours();
    // 646464 is 100 in each channel, so an untouched pixel reads 100 and a gradation runs from 150
    // to 50 without being cut at either end.
    colours.Bg = u"646464";
    _tagXMLNode list;
    addGradation(list, u"Gradation", c.x, c.y, c.w, c.h);
    CImage target;
    store.SetLyric_ShadeImage(&target, &list, colours);
    EXPECT_EQ(pixelAt(target, c.px, c.py), c.expected) << describeColour(pixelAt(target, c.px, c.py));
  }
}

TEST(WindowGradation, EntriesWithoutPositionOrAttributesDoNotBreakTheWalk) {
  CImageControl store;
  store.windowImages[4] = makeImage(6, 6, kPlain);
  WindowColor colours = distinctColours();
  colours.Bg = u"646464";
  // Three incomplete entries come before one complete entry. The check at (1, 1) passes only if
  // the walk carries on past each of them.
  _tagXMLNode list;
  list.AddChildNode(u"Control");                                       // no attributes, no children
  list.AddChildNode(u"Control")->AddAttribute(u"name", u"Gradation");  // no position entry
  _tagXMLNode* shortPos = list.AddChildNode(u"Control");
  shortPos->AddAttribute(u"name", u"Gradation");
  _tagXMLNode* pos = shortPos->AddChildNode(u"position");
  pos->AddAttribute(u"left", u"4");  // top 0; width and height missing: nothing
  addGradation(list, u"Gradation", 0, 0, 2, 2);
  CImage target;
  store.SetControl_ShadeImage(&target, &list, colours);
  EXPECT_EQ(pixelAt(target, 1, 1), RGB(50, 50, 50));
  // This is the corner where the entry without width and height would have begun. It must still
  // show the plain background.
  EXPECT_EQ(pixelAt(target, 4, 0), RGB(100, 100, 100));
}

// --- band mini picture ------------------------------------------------------------

TEST(BandMiniPicture, PastedTwiceThenReleasedWhenTheSchemeAsksForIt) {
  CImageControl store;
  store.windowImages[6] = makeImage(40, 60, kPlain);
  // A 3 x 2 mini picture with a marked corner pixel.
  CImage mini = makeImage(3, 2, RGB(7, 8, 9));
  setPixelAt(mini, 2, 1, RGB(200, 0, 1));
  WindowColor colours = distinctColours();
  colours.MiniPicture = 1;
  CImage target;
  store.SetBandImage(&target, nullptr, nullptr, colours, &mini);
  // The operation empties the caller's image once it has been used, so a caller that wants it
  // shown again has to load it again, as this test does below.
  EXPECT_TRUE(mini.IsNull());
  // The picture is pasted with its left edge at column 1 and its top at rows 1 and 26. It is 3 x
  // 2, so its marked pixel (2, 1) lands at (3, top + 1), and the columns on either side and the
  // row below must stay Bg.
  for (std::int32_t top : {1, 26}) {
    EXPECT_EQ(pixelAt(target, 1, top), RGB(7, 8, 9));
    EXPECT_EQ(pixelAt(target, 3, top + 1), RGB(200, 0, 1));
    EXPECT_EQ(pixelAt(target, 0, top), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(pixelAt(target, 4, top), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(pixelAt(target, 1, top + 2), RGB(0x10, 0x20, 0x30));
  }
  EXPECT_EQ(pixelAt(target, 1, 3), RGB(0x10, 0x20, 0x30));

  // A gradation is painted after the mini picture, over it.
  mini = makeImage(3, 2, RGB(7, 8, 9));
  _tagXMLNode list;
  addGradation(list, u"Gradation", 0, 0, 2, 2);
  store.SetBandImage(&target, &list, nullptr, colours, &mini);
  // Row 1 of a two-row gradation is Bg - 50. With Bg 102030 that is -34, -18, -2, all cut to 0.
  // The pixel at (2, 1) lies just outside the gradation and keeps the mini picture.
  EXPECT_EQ(pixelAt(target, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(pixelAt(target, 2, 1), RGB(7, 8, 9));
}

TEST(BandMiniPicture, KeptWhenNotShownOrNotTheBandWindow) {
  CImageControl store;
  for (int w = 0; w < kWindowImageCount; ++w) store.windowImages[w] = makeImage(10, 30, kPlain);
  WindowColor colours = distinctColours();
  CImage mini = makeImage(3, 2, RGB(7, 8, 9));
  CImage target;
  // Pasting and releasing go together: with any value other than 1 in these cases, the image is
  // neither drawn nor emptied.
  colours.MiniPicture = 0;
  store.SetBandImage(&target, nullptr, nullptr, colours, &mini);
  EXPECT_FALSE(mini.IsNull());
  EXPECT_EQ(pixelAt(target, 1, 1), RGB(0x10, 0x20, 0x30));
  colours.MiniPicture = 2;  // only 1 means shown
  store.SetBandImage(&target, nullptr, nullptr, colours, &mini);
  EXPECT_FALSE(mini.IsNull());
  colours.MiniPicture = 1;
  // The flag is 1 and a picture is given, but the window index is 4, so the picture must be
  // neither pasted nor released.
  store.SetWindowBgColor(&target, colours, 4, nullptr, &mini);
  EXPECT_FALSE(mini.IsNull());
  EXPECT_EQ(pixelAt(target, 1, 1), RGB(0x10, 0x20, 0x30));
  CImage empty;
  store.SetBandImage(&target, nullptr, nullptr, colours, &empty);  // nothing to paste
  store.SetBandImage(&target, nullptr, nullptr, colours, nullptr);
  EXPECT_EQ(pixelAt(target, 1, 1), RGB(0x10, 0x20, 0x30));
}

TEST(BandMiniPicture, ReleasedAlsoWhenTheBandBitmapIsMissingAndClippedWhenLarge) {
  CImageControl store;
  WindowColor colours = distinctColours();
  colours.MiniPicture = 1;
  CImage mini = makeImage(3, 2, RGB(7, 8, 9));
  CImage target;
  // The store is still empty at this point. The picture is released even though there is no band
  // bitmap to paste it on, so callers need not handle that case separately.
  store.SetBandImage(&target, nullptr, nullptr, colours, &mini);
  EXPECT_TRUE(target.IsNull());
  EXPECT_TRUE(mini.IsNull());

  // Pasted at (1, 1) and again at (1, 26), the picture runs past the right and bottom edges of
  // this 5 x 28 bitmap. It must be cut there and still reach the last pixel (4, 27), while column
  // 0 stays background.
  store.windowImages[6] = makeImage(5, 28, kPlain);
  mini = makeImage(50, 50, RGB(7, 8, 9));  // larger than the band bitmap
  store.SetBandImage(&target, nullptr, nullptr, colours, &mini);
  EXPECT_EQ(pixelAt(target, 0, 0), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(pixelAt(target, 4, 27), RGB(7, 8, 9));
}

// --- layout writes ----------------------------------------------------------------

/// One operation over one control list holding one entry of the given name.
struct WriteCase {
  const char* what;
  std::u16string name;
  // One common signature for all operations. The adapters below fill in null for arguments that an
  // operation takes beyond these.
  std::function<void(CImageControl&, CImage*, _tagXMLNode*, const WindowColor&)> run;
  // (child, expected attribute 2) pairs; every other child keeps "old".
  std::vector<std::pair<std::size_t, std::u16string>> writes;
};

// The table pairs each operation with the names it reacts to. Only the equalizer name matches in
// any letter case; the other names tried in a different case must change nothing, which an empty
// write list expresses. The last two rows show that a name belongs to its own operation: Display
// means nothing to the equalizer.
std::vector<WriteCase> writeCases() {
  using L = _tagXMLNode*;
  auto eq = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetEquealizerImage(t, l, c); };
  auto lyric = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetLyricWindowImage(t, l, c); };
  auto playlist = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetPlaylistImage(t, l, c); };
  auto shade = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetControl_ShadeImage(t, l, c); };
  auto band = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetBandImage(t, l, nullptr, c, nullptr); };
  auto control = [](CImageControl& s, CImage* t, L l, const WindowColor& c) { s.SetControlImage(t, l, c, nullptr); };
  // Colours of distinctColours(): Bg 102030, Bg2 112131, Bg3 122232, Font 132333,
  // FocusBg 142434, FocusFont 152535, FocusTop 162636, FocusBottom 172737.
  return {
      {"eq name", u"StaticEQName", eq, {{2, u"132333"}}},
      {"eq name, other case", u"staticeqname", eq, {{2, u"132333"}}},
      {"lyric display", u"LyricCustomControl", lyric, {{2, u"142434"}, {3, u"162636"}, {4, u"172737"}, {5, u"132333"}}},
      {"lyric display, other case", u"lyriccustomcontrol", lyric, {}},
      {"register window", u"RegisterWnd", lyric, {{4, u"152535"}, {5, u"132333"}}},
      {"playlist", u"Playlist", playlist, {{4, u"142434"}, {5, u"132333"}, {6, u"152535"}, {7, u"162636"}}},
      {"playlist, other case", u"PlayList", playlist, {}},
      {"notice", u"MireloNotice", playlist, {{1, u"162636"}, {2, u"132333"}}},
      {"total time", u"TotalTime", playlist, {{2, u"132333"}}},
      {"shade display", u"Display", shade, {{2, u"132333"}}},
      {"shade display, other case", u"display", shade, {}},
      {"band title", u"StaticTitle", band, {{2, u"132333"}}},
      {"band title, other case", u"Statictitle", band, {}},
      {"main display", u"Display", control, {{2, u"132333"}}},
      {"main bitrate", u"DispBitrate", control, {{2, u"132333"}}},
      {"main frequency", u"DispFreq", control, {{2, u"132333"}}},
      {"main display of the equalizer", u"Display", eq, {}},
      {"eq name in the lyric window", u"StaticEQName", lyric, {}},
  };
}

TEST(WindowLayoutWrites, EachOperationWritesItsChildrenOfItsNamedControls) {
  for (const WriteCase& c : writeCases()) {
    SCOPED_TRACE(c.what);
    // The store holds no bitmaps, so only the layout half of each operation has anything to do.
    CImageControl store;
    _tagXMLNode list;
    // An entry with an unrelated name goes first. The operation has to search past it, and its
    // children must keep "old".
    addControl(list, u"Window");
    _tagXMLNode* entry = addControl(list, c.name);
    CImage target;
    c.run(store, &target, &list, distinctColours());
    // Only attribute 2 is compared here. Writes to attribute 0 have a test of their own.
    for (std::size_t child = 1; child <= 15; ++child) {
      std::u16string expected = u"old";
      // A child takes the text from its pair if there is one and otherwise keeps "old", so
      // unwanted writes fail as surely as missing ones.
      for (const auto& [k, text] : c.writes) {
        if (k == child) expected = text;
      }
      EXPECT_EQ(property(entry, child), expected) << "child " << child;
      EXPECT_EQ(property(list.childAt(0), child), u"old");
    }
  }
}

TEST(WindowLayoutWrites, EveryEntryOrOnlyTheFirst) {
  struct Case {
    const char* what;
    std::u16string name;
    std::u16string otherName;  // the second entry's name
    std::function<void(CImageControl&, _tagXMLNode*)> run;
    // Chosen to be a child that receives Font, so one expected text, 132333, serves all the
    // operations.
    std::size_t child;
    bool secondWritten;
  };
  const WindowColor colours = distinctColours();
  const Case cases[] = {
      {"eq names", u"StaticEQName", u"STATICEQNAME",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetEquealizerImage(nullptr, l, colours); }, 2, true},
      {"lyric displays", u"LyricCustomControl", u"LyricCustomControl",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetLyricWindowImage(nullptr, l, colours); }, 5, true},
      {"playlists", u"Playlist", u"Playlist",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetPlaylistImage(nullptr, l, colours); }, 5, true},
      {"main displays", u"Display", u"Display",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetControlImage(nullptr, l, colours, nullptr); }, 2, true},
      {"shade displays", u"Display", u"Display",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetControl_ShadeImage(nullptr, l, colours); }, 2, false},
      {"band titles", u"StaticTitle", u"StaticTitle",
       [&](CImageControl& s, _tagXMLNode* l) { s.SetBandImage(nullptr, l, nullptr, colours, nullptr); }, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImageControl store;
    _tagXMLNode list;
    _tagXMLNode* first = addControl(list, c.name);
    // The unrelated entry between the two matches makes sure that a search that handles every
    // match does not stop at the first gap.
    addControl(list, u"Between");
    _tagXMLNode* second = addControl(list, c.otherName);
    // The target is null in all these cases, so the writes have to happen without anything to
    // paint on.
    c.run(store, &list);
    EXPECT_EQ(property(first, c.child), u"132333");
    EXPECT_EQ(property(second, c.child), c.secondWritten ? u"132333" : u"old");
  }
}

TEST(WindowLayoutWrites, FirstOnlyMeansTheFirstMatchEvenWhenItLacksTheChild) {
  CImageControl store;
  _tagXMLNode list;
  // With one property the entry has children 0 and 1 only. The search ends at this first match
  // although there is nothing to write there; it does not go on to the second entry, and it adds
  // no child.
  _tagXMLNode* first = addControl(list, u"Display", 1);  // no child 2
  _tagXMLNode* second = addControl(list, u"Display");
  store.SetControl_ShadeImage(nullptr, &list, distinctColours());
  EXPECT_EQ(first->childCount(), 2u);
  EXPECT_EQ(property(second, 2), u"old");
}

TEST(WindowLayoutWrites, AttributeZeroWritesOfTotalTimeAndTheLyricShade) {
  CImageControl store;
  const WindowColor colours = distinctColours();
  _tagXMLNode playlist;
  _tagXMLNode* total = addControl(playlist, u"TotalTime");
  store.SetPlaylistImage(nullptr, &playlist, colours);
  // On child 1 the text replaces attribute 0, which held the name "p1", and not the value in
  // attribute 2. Child 2 of the same control gets Font in attribute 2 as usual.
  EXPECT_EQ(*total->childAt(1)->attributeValueAt(0), u"162636");  // FocusTop, the time colour
  EXPECT_EQ(*total->childAt(0)->attributeValueAt(0), u"1");       // the position entry keeps its left
  EXPECT_EQ(property(total, 2), u"132333");

  _tagXMLNode shade;
  _tagXMLNode* display = addControl(shade, u"Display");
  _tagXMLNode* second = addControl(shade, u"Display");
  store.SetLyric_ShadeImage(nullptr, &shade, colours);
  // The lyric shade writes Font into attribute 0 of child 3, while the control shade writes it
  // into attribute 2 of child 2. Just the first Display is changed, so the second keeps its name
  // "p3".
  EXPECT_EQ(*display->childAt(3)->attributeValueAt(0), u"132333");
  EXPECT_EQ(property(display, 3), u"old");
  EXPECT_EQ(*second->childAt(3)->attributeValueAt(0), u"p3");
}

TEST(WindowLayoutWrites, MissingChildrenAndAttributesAreLeftAndNeverAdded) {
  CImageControl store;
  const WindowColor colours = distinctColours();
  _tagXMLNode list;
  _tagXMLNode* bare = list.AddChildNode(u"Control");                     // nameless
  _tagXMLNode* shortEntry = addControl(list, u"LyricCustomControl", 3);  // children up to 3
  // Dropping the last attribute leaves name and type, so index 2 no longer exists on this child.
  // The write must be skipped for it without adding an attribute, while child 2 is still written.
  shortEntry->childAt(3)->attributes.pop_back();                         // child 3 has two attributes
  _tagXMLNode* full = addControl(list, u"LyricCustomControl");
  _tagXMLNode* noPosition = list.AddChildNode(u"Control");
  noPosition->AddAttribute(u"name", u"TotalTime");
  store.SetLyricWindowImage(nullptr, &list, colours);
  // Both operations run over the same list: the first meets the lyric entries, the second the
  // TotalTime entry that has no children at all.
  store.SetPlaylistImage(nullptr, &list, colours);
  EXPECT_EQ(bare->childCount(), 0u);
  EXPECT_EQ(property(shortEntry, 2), u"142434");
  EXPECT_EQ(shortEntry->childAt(3)->attributeCount(), 2u);
  EXPECT_EQ(shortEntry->childCount(), 4u);
  EXPECT_EQ(property(full, 5), u"132333");  // handled after the short one
  EXPECT_EQ(noPosition->childCount(), 0u);
  // Null lists do nothing.
  store.SetEquealizerImage(nullptr, nullptr, colours);
  store.SetControlImage(nullptr, nullptr, colours, nullptr);
  store.SetBandImage(nullptr, nullptr, &list, colours, nullptr);
}

TEST(WindowLayoutWrites, ColourTextsAreCopiedUnchanged) {
  CImageControl store;
  WindowColor colours = distinctColours();
  // Reading the text as a colour and formatting it again would give lower case, as the computed
  // spectrum steps show. Upper case surviving proves that the text itself is copied.
  colours.Font = u"FFEEDD";  // not lower case: copied as it stands
  _tagXMLNode list;
  _tagXMLNode* eq = addControl(list, u"StaticEQName");
  store.SetEquealizerImage(nullptr, &list, colours);
  EXPECT_EQ(property(eq, 2), u"FFEEDD");
}

TEST(BandLayoutWrites, TheVerticalListGetsTheSameChangeAtTheTitlesPosition) {
  CImageControl store;
  const WindowColor colours = distinctColours();
  _tagXMLNode band, vertical;
  addControl(band, u"Window");
  addControl(band, u"Other");
  // The title is at index 2 of the horizontal list, and this index is what carries over to the
  // vertical list. The second title at index 3 is beyond the first match, so neither it nor its
  // counterpart v3 may change.
  _tagXMLNode* title = addControl(band, u"StaticTitle");
  addControl(band, u"StaticTitle");
  _tagXMLNode* v0 = addControl(vertical, u"Window");
  _tagXMLNode* v1 = addControl(vertical, u"Other");
  _tagXMLNode* v2 = addControl(vertical, u"AnyName");  // the name is not looked at
  _tagXMLNode* v3 = addControl(vertical, u"StaticTitle");
  store.SetBandImage(nullptr, &band, &vertical, colours, nullptr);
  EXPECT_EQ(property(title, 2), u"132333");
  EXPECT_EQ(property(v2, 2), u"132333");
  for (const _tagXMLNode* other : {v0, v1, v3}) EXPECT_EQ(property(other, 2), u"old");

  // No title in the horizontal list: the vertical one is left, even with a title of its own.
  _tagXMLNode noTitle, vertical2;
  addControl(noTitle, u"Window");
  // The vertical list is not searched by name, so without an index from the horizontal list
  // nothing here can be written.
  _tagXMLNode* verticalTitle = addControl(vertical2, u"StaticTitle");
  store.SetBandImage(nullptr, &noTitle, &vertical2, colours, nullptr);
  EXPECT_EQ(property(verticalTitle, 2), u"old");

  // A vertical list too short for the position: only the horizontal title changes.
  _tagXMLNode shortVertical;
  _tagXMLNode* only = addControl(shortVertical, u"Window");
  _tagXMLNode band2;
  addControl(band2, u"Window");
  // The title is at index 1 here, while the vertical list ends at index 0. The write there is
  // skipped and the horizontal one still counts.
  _tagXMLNode* title2 = addControl(band2, u"StaticTitle");
  store.SetBandImage(nullptr, &band2, &shortVertical, colours, nullptr);
  EXPECT_EQ(property(title2, 2), u"132333");
  EXPECT_EQ(property(only, 2), u"old");
}

TEST(SpectrumLayoutWrites, BarStepsRunFromBg2TowardBg3InNinths) {
  struct Case {
    const char16_t* bg2;
    const char16_t* bg3;
    std::vector<std::u16string> steps;  // children 6 to 13
  };
  // Step k is Bg2 + (Bg3 - Bg2) * k / 9 per channel, for k from 0 to 7, multiplied before
  // dividing. From 00 to ff, step 7 is 1785 / 9 = 198, or c6; dividing first would give 28 * 7 =
  // 196. Going from 0a to 00, step 1 is 10 - 1 = 9, where flooring would give 8.
  const Case cases[] = {
      {u"000000", u"909090", {u"000000", u"101010", u"202020", u"303030", u"404040", u"505050", u"606060", u"707070"}},
      // Downward: truncation toward zero, not flooring (-10 / 9 is -1).
      {u"0a0a0a", u"000000", {u"0a0a0a", u"090909", u"080808", u"070707", u"060606", u"050505", u"040404", u"030303"}},
      // Channels apart, red first.
      {u"ff0000", u"00ff12", {u"ff0000", u"e31c02", u"c73804", u"aa5506", u"8e7108", u"728d0a", u"55aa0c", u"39c60e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.bg2) + " -> " + narrow(c.bg3));
    CImageControl store;
    WindowColor colours = distinctColours();
    colours.Bg2 = c.bg2;
    colours.Bg3 = c.bg3;
    _tagXMLNode list;
    // Sixteen properties reach past the last written child 14, so the check on child 15 can show
    // that writing stops in time.
    _tagXMLNode* spectrum = addControl(list, u"Spectrum", 16);
    _tagXMLNode* second = addControl(list, u"Spectrum", 16);
    Spectrum ignored;
    // A distinctive bar colour is supplied to show that it leaves the layout alone: the children
    // must hold the computed steps.
    ignored.barColors[3] = u"abcdef";
    store.SetControlImage(nullptr, &list, colours, &ignored);
    // Both entries must be written, so the spectrum follows the rule of handling every match.
    // Child 4 gets Bg, child 5 gets Bg2, children 6 to 13 get the steps and child 14 gets Bg3.
    // Step 0 equals Bg2, so children 5 and 6 hold the same colour.
    for (const _tagXMLNode* s : {spectrum, second}) {
      EXPECT_EQ(property(s, 4), u"102030");
      EXPECT_EQ(property(s, 5), c.bg2);
      for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(narrow(property(s, 6 + k)), narrow(c.steps[k])) << "step " << k;
      EXPECT_EQ(property(s, 14), c.bg3);
      EXPECT_EQ(property(s, 15), u"old");
      EXPECT_EQ(property(s, 1), u"old");
    }
  }
}

TEST(SpectrumLayoutWrites, AShortSpectrumEntryGetsWhatItHas) {
  CImageControl store;
  _tagXMLNode list;
  // The entry ends at child 8, in the middle of the steps. Bg2 and Bg3 differ by 1 per channel, so
  // step 2 adds 1 * 2 / 9 = 0 and child 8 shows Bg2. The count of 9 is the position entry plus
  // eight properties, so nothing was added.
  _tagXMLNode* spectrum = addControl(list, u"Spectrum", 8);
  store.SetControlImage(nullptr, &list, distinctColours(), nullptr);
  EXPECT_EQ(property(spectrum, 4), u"102030");
  EXPECT_EQ(property(spectrum, 8), u"112131");  // step 2 of a = b
  EXPECT_EQ(spectrum->childCount(), 9u);
}

}  // namespace
