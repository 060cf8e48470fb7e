// The main window's control sheet (WriteTransparentControlImage with
// CalcControlBmpHeight), its preview renderer (GetTransparentControlImage),
// GetButtonImage and the group colour table.
//
// Pictures are bottom-up images and are read back through bits and the
// negative pitch (tests/support/image_testing.h), so every position checked
// here is a position in the pixel memory the writers walked.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "tests/image/sheet_testing.h"
#include "tests/support/image_testing.h"

using namespace sheet_testing;
using testing_support::imagesEqual;
using testing_support::makeImage;
using testing_support::pixelAt;

namespace {

/// A Control layout being built, with the store holding the skin as the
/// main window's skin, clean and preview picture.
class ControlSheetTest : public SheetLayoutFixture {
 protected:
  ControlSheetTest() : SheetLayoutFixture(0) {}

  void SetUp() override {
    buildRoot();
    store.skinPictures[0] = skin;
    store.cleanPictures[0] = skin;
    store.previewPictures[0] = skin;
  }

  /// Entry 0 (background) at (x0, y0) and entries 1 and 2, plus the window entry.
  void background(std::int32_t x0 = 1, std::int32_t y0 = 1) { addBackground(u"bg", u"bg_", x0, y0); }

  /// Loads list 0 from the painted bitmap.
  void load() { store.loadList(bitmap, group, 0); }

  _tagXMLNode* find(const std::u16string& name) {
    for (const auto& e : group->children) {
      if (*e->attributeValueAt(0) == name) return e.get();
    }
    ADD_FAILURE() << "no entry";
    return nullptr;
  }

  /// The expected sheet block of a state: the cut-out of `source` recoloured
  /// with the entry's classes.
  std::vector<COLORREF> expected(const std::u16string& name, const Box& source, const COLORREF* fixed = nullptr,
                                 bool outline = false) {
    return expectedCutOut(skin, source, classes[name], fixed, outline);
  }

  CImage write(const ImageMap* map = nullptr, const Spectrum* spectrum = nullptr) {
    CImage sheet;
    store.WriteTransparentControlImage(u"ignored.bmp", &sheet, &root, map, spectrum);
    return sheet;
  }
};

// --- the whole sheet ------------------------------------------------------

TEST_F(ControlSheetTest, EveryEntryHoldsItsRecolouredCutOutAtItsPlace) {
  // Entry 0 at (3, 2): the packer starts at x0 = 3 and at y0 + 30 + 1 = 33;
  // new rows start at x = 1.
  background(3, 2);
  const COLORREF fixed = RGB(0xff, 0x80, 0x40);
  struct Slot {
    std::u16string name;
    Box source;  // the cut-out on the skin picture
    Box place;   // where the entry must end up in the sheet
    bool fixedColour;
    bool outline;
  };
  const std::vector<Slot> slots = {
      // Button at (2, 3), 8 x 6, three states in the first row.
      {u"play_n", {2, 3, 8, 6}, {3, 33, 8, 6}, false, false},
      {u"play_o", {2, 3, 8, 6}, {12, 33, 8, 6}, false, false},
      {u"play_d", {2, 3, 8, 6}, {21, 33, 8, 6}, false, false},
      // "toggle" in lower case; its second state opens row 2 at x = 1.
      {u"rep_off", {12, 4, 6, 5}, {30, 33, 6, 5}, false, false},
      {u"rep_on", {12, 4, 6, 5}, {1, 40, 6, 5}, false, false},
      // Static with drawOutline="true": a ring on its border.
      {u"title_s", {5, 12, 10, 6}, {8, 40, 10, 6}, false, true},
      // Slider with drawOutline="True": the tracks get a ring, the thumbs
      // not; the thumbs (5 x 6) are cut at the slider's corner and reach
      // below its 4 rows.
      {u"vol_bg", {20, 20, 12, 4}, {19, 40, 12, 4}, false, true},
      {u"vol_adv", {20, 20, 12, 4}, {1, 47, 12, 4}, false, true},
      {u"vol_th", {20, 20, 5, 6}, {14, 47, 5, 6}, false, false},
      {u"vol_thd", {20, 20, 5, 6}, {20, 47, 5, 6}, false, false},
      // The spectrum (child 15), 10 x 8.
      {u"bars", {25, 5, 10, 8}, {26, 47, 10, 8}, false, false},
      // A button whose last attribute is "Color": its fixed colour.
      {u"stop_n", {30, 14, 6, 6}, {1, 56, 6, 6}, true, false},
  };
  // Template entries: same size as their controls, spread over the bitmap.
  std::int32_t bx = 0, by = 0;
  for (const Slot& s : slots) {
    if (bx + s.source.w > 100) {
      bx = 0;
      by += 10;
    }
    entry(s.name, Box{bx, by, s.source.w, s.source.h});
    bx += s.source.w + 1;
  }

  _tagXMLNode* play = addControl(controls, u"play", u"Button", {2, 3, 8, 6});
  for (const char16_t* n : {u"play_n", u"play_o", u"play_d"}) addPart(play, u"state", n);
  _tagXMLNode* repeat = addControl(controls, u"repeat", u"toggle", {12, 4, 6, 5});
  addPart(repeat, u"off", u"rep_off");
  addPart(repeat, u"on", u"rep_on");
  _tagXMLNode* title = addControl(controls, u"title", u"Static", {5, 12, 10, 6});
  title->AddAttribute(u"drawOutline", u"true");
  addPart(title, u"state", u"title_s");
  _tagXMLNode* vol = addControl(controls, u"vol", u"Slider", {20, 20, 12, 4});
  vol->AddAttribute(u"drawOutline", u"True");
  addPart(vol, u"bground", u"vol_bg", u"image");
  addPart(vol, u"advanced", u"vol_adv", u"image");
  addPart(vol, u"thumb", u"vol_th", u"image");
  addPart(vol, u"thumbDown", u"vol_thd", u"image");
  _tagXMLNode* spectrum = addControl(controls, u"Spectrum", u"Custom", {25, 5, 10, 8});
  for (int k = 1; k <= 15; ++k) {
    _tagXMLNode* p = spectrum->AddChildNode(u"property");
    p->AddAttribute(u"name", u"p" + formatDecimal(k));
    p->AddAttribute(u"type", k == 15 ? u"bitmap" : u"color");
    p->AddAttribute(u"value", k == 15 ? u"bars" : u"zzzzzz");
  }
  _tagXMLNode* stop = addControl(controls, u"stop", u"Button", {30, 14, 6, 6});
  addPart(stop, u"state", u"stop_n");
  stop->AddAttribute(u"Color", u"ff8040");
  load();

  Spectrum colours;
  colours.lightColor = u"a1b2c3";
  for (int k = 0; k < 10; ++k) colours.barColors[k] = u"0000b" + formatDecimal(k);
  const ImageMap empty;
  // (40 + 20) x (top of the last counted row + 20): the counting packer
  // starts at (1, 32) and opens its last row at y = 46.
  EXPECT_EQ(store.CalcControlBmpHeight(&root, &empty), (POINT{kW, 46}));
  const CImage sheet = write(&empty, &colours);

  ASSERT_EQ(sheet.GetWidth(), 60);
  ASSERT_EQ(sheet.GetHeight(), 66);
  ASSERT_EQ(sheet.GetBPP(), 24);
  ASSERT_LT(sheet.GetPitch(), 0);

  // Background at entry 0, which takes the skin's size; entries 1 and 2 its width.
  EXPECT_TRUE(blockEquals(sheet, 3, 2, kW, kH, pixelsOf(skin)));
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{3, 2, kW, kH}));
  EXPECT_EQ(entryBox(group->childAt(1)), (Box{0, 50, kW, 2}));
  EXPECT_EQ(entryBox(group->childAt(2)), (Box{0, 55, kW, 2}));

  std::vector<bool> covered(60 * 66, false);
  auto cover = [&](const Box& b) {
    for (std::int32_t y = b.y; y < b.y + b.h && y < 66; ++y) {
      for (std::int32_t x = b.x; x < b.x + b.w && x < 60; ++x) covered[static_cast<std::size_t>(y) * 60 + x] = true;
    }
  };
  cover(Box{3, 2, kW, kH});
  for (const Slot& s : slots) {
    SCOPED_TRACE(std::string(s.name.begin(), s.name.end()));
    const _tagXMLNode* e = find(s.name);
    ASSERT_EQ(entryBox(e), s.place);
    EXPECT_TRUE(blockEquals(sheet, s.place.x, s.place.y, s.place.w, s.place.h,
                            expected(s.name, s.source, s.fixedColour ? &fixed : nullptr, s.outline)));
    cover(s.place);
  }
  // Nothing else was pasted: the rest of the sheet stays black.
  for (std::int32_t y = 0; y < 66; ++y) {
    for (std::int32_t x = 0; x < 60; ++x) {
      if (!covered[static_cast<std::size_t>(y) * 60 + x]) {
        ASSERT_EQ(pixelAt(sheet, x, y), 0u) << x << ", " << y;
      }
    }
  }

  // "Color" is gone; the spectrum's children 4 to 14 hold the colour texts,
  // the others keep theirs.
  EXPECT_FALSE(hasAttribute(stop, u"Color"));
  EXPECT_EQ(stop->attributeCount(), 2u);
  EXPECT_EQ(*spectrum->childAt(4)->attributeValueAt(2), u"a1b2c3");
  for (int k = 0; k < 10; ++k) EXPECT_EQ(*spectrum->childAt(5 + k)->attributeValueAt(2), colours.barColors[k]);
  EXPECT_EQ(*spectrum->childAt(3)->attributeValueAt(2), u"zzzzzz");
  EXPECT_EQ(*spectrum->childAt(15)->attributeValueAt(2), u"bars");
}

TEST_F(ControlSheetTest, EmptyControlListGivesTheBackgroundOnly) {
  // (clean width + 20) x (clean height + 22), also without any control list.
  for (bool withList : {true, false}) {
    SCOPED_TRACE(withList);
    _tagXMLNode tree;
    _tagXMLNode* g = tree.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
    addEntry(g, u"bg", Box{1, 1, 5, 5});
    if (withList) tree.AddChildNode(u"ControlList");
    CImage sheet;
    store.WriteTransparentControlImage(u"", &sheet, &tree, nullptr, nullptr);
    ASSERT_EQ(sheet.GetWidth(), kW + 20);
    ASSERT_EQ(sheet.GetHeight(), kH + 22);
    std::vector<COLORREF> expectedSheet(static_cast<std::size_t>(kW + 20) * (kH + 22), 0);
    for (std::int32_t y = 0; y < kH; ++y) {
      for (std::int32_t x = 0; x < kW; ++x) {
        expectedSheet[static_cast<std::size_t>(y + 1) * (kW + 20) + x + 1] = pixelAt(skin, x, y);
      }
    }
    EXPECT_TRUE(blockEquals(sheet, 0, 0, kW + 20, kH + 22, expectedSheet));
  }
}

TEST_F(ControlSheetTest, SheetSizeComesFromTheCleanPictureAndTheRecreatedSheet) {
  // The clean picture sets the size, the skin picture what is pasted and the
  // packer's row width; an earlier bitmap in the sheet object is replaced.
  background();
  store.cleanPictures[0] = makeImage(50, 20);
  CImage sheet = makeImage(3, 3, RGB(9, 9, 9));
  store.WriteTransparentControlImage(u"", &sheet, &root, nullptr, nullptr);
  EXPECT_EQ(sheet.GetWidth(), 70);
  EXPECT_EQ(sheet.GetHeight(), 42);
  EXPECT_EQ(pixelAt(sheet, 0, 0), 0u);
}

// --- packing --------------------------------------------------------------

TEST_F(ControlSheetTest, LastRowTallerThanTwentyIsCutOffButKeepsItsHeight) {
  background();
  entry(u"tall", Box{0, 0, 10, 25});
  addPart(addControl(controls, u"tall", u"Button", {0, 0, 10, 25}), u"s", u"tall");
  load();
  const CImage sheet = write();
  ASSERT_EQ(sheet.GetHeight(), 32 + 20);
  EXPECT_EQ(entryBox(find(u"tall")), (Box{1, 32, 10, 25}));
  // Rows 32 to 51 are there; the clipped compare skips 52 to 56.
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 10, 25, expected(u"tall", {0, 0, 10, 25})));
}

TEST_F(ControlSheetTest, CustomIsPastedButNotCounted) {
  // A 35-wide button fills the row; the spectrum opens a new row below it
  // that the counting packer never saw, so it hangs over the sheet's edge.
  // That row starts 12 + 1 below, not 10 + 1: the closing image's height
  // counts in the row it closes.
  background();
  entry(u"wide", Box{0, 0, 35, 10});
  entry(u"bars", Box{0, 20, 30, 12});
  addPart(addControl(controls, u"wide", u"Button", {0, 0, 35, 10}), u"s", u"wide");
  _tagXMLNode* spectrum = addControl(controls, u"Spectrum", u"custom", {4, 10, 30, 12});
  for (int k = 1; k <= 15; ++k) {
    _tagXMLNode* p = spectrum->AddChildNode(u"p");
    p->AddAttribute(u"name", u"n");
    p->AddAttribute(u"type", k == 15 ? u"bitmap" : u"color");
    p->AddAttribute(u"value", k == 15 ? u"bars" : u"x");
  }
  load();
  EXPECT_EQ(store.CalcControlBmpHeight(&root, nullptr).y, 32);
  const CImage sheet = write(nullptr, nullptr);  // no Spectrum record: texts stay
  ASSERT_EQ(sheet.GetHeight(), 52);
  EXPECT_EQ(entryBox(find(u"bars")), (Box{1, 45, 30, 12}));
  EXPECT_TRUE(blockEquals(sheet, 1, 45, 30, 12, expected(u"bars", {4, 10, 30, 12})));
  EXPECT_EQ(*spectrum->childAt(4)->attributeValueAt(2), u"x");
}

TEST_F(ControlSheetTest, CountingReservesEveryChildButOnlyBitmapStatesAreFilled) {
  // Children whose attribute 0 is not named "bitmap" exactly get a slot in
  // the count (the sheet grows) but no image in the sheet.
  background();
  entry(u"a", Box{0, 0, 12, 6});
  entry(u"b", Box{20, 0, 12, 6});
  _tagXMLNode* c = addControl(controls, u"c", u"MenuButton", {3, 3, 12, 6});
  addPart(c, u"s", u"a");
  addPart(c, u"s", u"b", u"sound");
  addPart(c, u"s", u"b", u"Bitmap");
  c->AddChildNode(u"empty");
  addPart(c, u"s", u"b");
  load();
  // Count: five slots of 12; a 40-wide row from x = 1 holds three, the
  // fourth opens a row at y = 39.
  EXPECT_EQ(store.CalcControlBmpHeight(&root, nullptr), (POINT{kW, 39}));
  const CImage sheet = write();
  EXPECT_EQ(sheet.GetHeight(), 59);
  EXPECT_EQ(entryBox(find(u"a")), (Box{1, 32, 12, 6}));
  EXPECT_EQ(entryBox(find(u"b")), (Box{14, 32, 12, 6}));
  EXPECT_TRUE(blockEquals(sheet, 14, 32, 12, 6, expected(u"b", {3, 3, 12, 6})));
  EXPECT_EQ(pixelAt(sheet, 27, 32), 0u);
  EXPECT_EQ(pixelAt(sheet, 1, 39), 0u);
}

TEST_F(ControlSheetTest, RepeatedBitmapNameFillsEverySlotAndEndsAtTheLast) {
  background();
  entry(u"same", Box{0, 0, 9, 4});
  _tagXMLNode* c = addControl(controls, u"c", u"Button", {7, 2, 9, 4});
  for (int k = 0; k < 3; ++k) addPart(c, u"s", u"same");
  load();
  const CImage sheet = write();
  EXPECT_EQ(entryBox(find(u"same")), (Box{21, 32, 9, 4}));
  for (std::int32_t x : {1, 11, 21}) EXPECT_TRUE(blockEquals(sheet, x, 32, 9, 4, expected(u"same", {7, 2, 9, 4})));
}

TEST_F(ControlSheetTest, RowBreakCountsTheHeightOfTheImageThatClosesTheRow) {
  // A 3-high image, then a 10-high one that does not fit: the new row starts
  // 10 + 1 below, as the row height grows before the row test.
  background();
  entry(u"low", Box{0, 0, 30, 3});
  entry(u"high", Box{0, 10, 20, 10});
  entry(u"next", Box{0, 30, 5, 2});
  addPart(addControl(controls, u"low", u"Button", {0, 0, 30, 3}), u"s", u"low");
  addPart(addControl(controls, u"high", u"Button", {0, 5, 20, 10}), u"s", u"high");
  addPart(addControl(controls, u"next", u"Button", {0, 20, 5, 2}), u"s", u"next");
  load();
  EXPECT_EQ(store.CalcControlBmpHeight(&root, nullptr).y, 43);
  const CImage sheet = write();
  EXPECT_EQ(entryBox(find(u"low")), (Box{1, 32, 30, 3}));
  EXPECT_EQ(entryBox(find(u"high")), (Box{1, 43, 20, 10}));
  EXPECT_EQ(entryBox(find(u"next")), (Box{22, 43, 5, 2}));
  EXPECT_TRUE(blockEquals(sheet, 1, 43, 20, 10, expected(u"high", {0, 5, 20, 10})));
}

TEST_F(ControlSheetTest, StateEntriesTakeTheControlsSizeAndItsClassesStayTheirOwn) {
  // The template entry is 4 x 3, the control 6 x 5: the entry is rewritten
  // to 6 x 5 and the cut-out is recoloured with the 12 classes read at 4
  // columns per row, as AddImage indexes them by the cut-out's width; the
  // pixels beyond the 12 keep the picture's colours.
  background();
  entry(u"small", Box{0, 0, 4, 3});
  addPart(addControl(controls, u"c", u"Button", {2, 2, 6, 5}), u"s", u"small");
  load();
  const CImage sheet = write();
  EXPECT_EQ(entryBox(find(u"small")), (Box{1, 32, 6, 5}));
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 6, 5, expected(u"small", {2, 2, 6, 5})));
}

// --- colour, outline and case rules ----------------------------------------

TEST_F(ControlSheetTest, FixedColourOnlyFromALastColorAttribute) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> extra;  // after name and kind
    bool fixed;                                                    // 20c0f0 applies
    std::size_t attributesLeft;
  };
  const Case cases[] = {
      {"last Color", {{u"Color", u"20c0f0"}}, true, 2},
      {"last color, any case", {{u"x", u"1"}, {u"cOLOR", u"20c0f0"}}, true, 3},
      {"Color not last", {{u"Color", u"20c0f0"}, {u"x", u"1"}}, false, 4},
      {"no Color", {{u"x", u"1"}}, false, 3},
  };
  const COLORREF fixed = RGB(0x20, 0xc0, 0xf0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root.ClearNode();
    classes.clear();
    store.imageContents.clear();
    SetUp();
    background();
    entry(u"s", Box{0, 0, 8, 8});
    _tagXMLNode* control = addControl(controls, u"c", u"Button", {3, 4, 8, 8});
    for (const auto& [name, value] : c.extra) control->AddAttribute(name, value);
    addPart(control, u"s", u"s");
    load();
    const CImage sheet = write();
    EXPECT_TRUE(blockEquals(sheet, 1, 32, 8, 8, expected(u"s", {3, 4, 8, 8}, c.fixed ? &fixed : nullptr)));
    EXPECT_EQ(control->attributeCount(), c.attributesLeft);
  }
}

TEST_F(ControlSheetTest, KindsIgnoreCaseButElementAndAttributeNamesMustMatch) {
  struct Case {
    const char16_t* kind;
    const char16_t* element;
    const char16_t* attribute;
    bool filled;
  };
  const Case cases[] = {
      {u"Toggle", u"s", u"bitmap", true},     {u"toggle", u"s", u"bitmap", true},   {u"TOGGLE", u"s", u"bitmap", true},
      {u"Toggle", u"s", u"Bitmap", false},    {u"Static", u"s", u"bitmap", true},   {u"sLIDER", u"bground", u"x", true},
      {u"Slider", u"Bground", u"x", false},   {u"Slider", u"thumb", u"x", true},    {u"Slider", u"Thumb", u"x", false},
      {u"Slider", u"thumbdown", u"x", false}, {u"Buttons", u"s", u"bitmap", false}, {u"Frame", u"s", u"bitmap", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind, c.kind + std::char_traits<char16_t>::length(c.kind)) + " " +
                 std::string(c.element, c.element + std::char_traits<char16_t>::length(c.element)));
    root.ClearNode();
    classes.clear();
    store.imageContents.clear();
    SetUp();
    background();
    _tagXMLNode* e = entry(u"s", Box{0, 0, 6, 6});
    addPart(addControl(controls, u"c", c.kind, {5, 5, 6, 6}), c.element, u"s", c.attribute);
    load();
    const CImage sheet = write();
    if (c.filled) {
      EXPECT_EQ(entryBox(e), (Box{1, 32, 6, 6}));
      EXPECT_TRUE(blockEquals(sheet, 1, 32, 6, 6, expected(u"s", {5, 5, 6, 6})));
    } else {
      EXPECT_EQ(entryBox(e), (Box{0, 0, 6, 6}));
      EXPECT_EQ(pixelAt(sheet, 1, 32), 0u);
    }
  }
}

TEST_F(ControlSheetTest, OutlineFlagIsTheFirstDrawOutlineAndOnlyStaticAndSliderTracksUseIt) {
  struct Case {
    const char16_t* kind;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    bool ring;
  };
  const Case cases[] = {
      {u"Static", {{u"drawOutline", u"true"}}, true},
      {u"static", {{u"DRAWOUTLINE", u"TRUE"}}, true},
      {u"Static", {{u"drawOutline", u"false"}, {u"drawOutline", u"true"}}, false},
      {u"Static", {{u"drawOutline", u"yes"}}, false},
      {u"Static", {}, false},
      {u"Button", {{u"drawOutline", u"true"}}, false},
      {u"Slider", {{u"drawOutline", u"true"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind, c.kind + 6));
    root.ClearNode();
    classes.clear();
    store.imageContents.clear();
    SetUp();
    background();
    entry(u"s", Box{0, 0, 7, 5});
    _tagXMLNode* control = addControl(controls, u"c", c.kind, {9, 6, 7, 5});
    for (const auto& [name, value] : c.attributes) control->AddAttribute(name, value);
    addPart(control, u"bground", u"s");
    load();
    const CImage sheet = write();
    EXPECT_TRUE(blockEquals(sheet, 1, 32, 7, 5, expected(u"s", {9, 6, 7, 5}, nullptr, c.ring)));
  }
}

TEST_F(ControlSheetTest, OutlineRingTakesTheFixedColour) {
  background();
  entry(u"s", Box{0, 0, 5, 4});
  _tagXMLNode* c = addControl(controls, u"c", u"Static", {1, 1, 5, 4});
  c->AddAttribute(u"drawOutline", u"true");
  c->AddAttribute(u"Color", u"102030");
  addPart(c, u"s", u"s");
  load();
  const CImage sheet = write();
  const COLORREF fixed = RGB(0x10, 0x20, 0x30);
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 5, 4, expected(u"s", {1, 1, 5, 4}, &fixed, true)));
  EXPECT_EQ(pixelAt(sheet, 1, 32), AddValue(fixed));  // dark colour: the ring is brighter
}

// --- thumbs and the image map ------------------------------------------------

TEST_F(ControlSheetTest, ThumbLargerThanTheSliderIsCutBeyondIt) {
  background();
  entry(u"track", Box{0, 0, 6, 3});
  entry(u"th", Box{10, 0, 9, 8});
  _tagXMLNode* s = addControl(controls, u"s", u"Slider", {28, 20, 6, 3});
  addPart(s, u"bground", u"track");
  addPart(s, u"thumb", u"th");
  load();
  // Count: the thumb by its entry's 9 x 8.
  EXPECT_EQ(store.CalcControlBmpHeight(&root, nullptr).y, 32);
  const CImage sheet = write();
  EXPECT_EQ(entryBox(find(u"th")), (Box{8, 32, 9, 8}));
  // Columns 28..36 and rows 20..27 of the 40 x 30 skin: inside it, well
  // beyond the slider's 6 x 3.
  EXPECT_TRUE(blockEquals(sheet, 8, 32, 9, 8, expected(u"th", {28, 20, 9, 8})));
}

TEST_F(ControlSheetTest, CutOutBeyondTheSkinPictureIsBlackThere) {
  background();
  entry(u"th", Box{0, 0, 12, 10});
  addPart(addControl(controls, u"s", u"Slider", {34, 25, 4, 4}), u"thumbDown", u"th");
  load();
  const CImage sheet = write();
  const std::vector<COLORREF> want = expected(u"th", {34, 25, 12, 10});
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 12, 10, want));
  // (6, 5) of the cut-out is (40, 30) of the skin, outside it: black as
  // class 0, or recoloured from black for the other classes.
  const std::int32_t cls = classes[u"th"][5 * 12 + 6];
  EXPECT_EQ(pixelAt(sheet, 7, 37), cls == 1 ? AddValue(0) : cls == 4 ? want[5 * 12 + 6] : 0u);
}

TEST_F(ControlSheetTest, CutOutsOfEveryWidthAcrossThePictureEdges) {
  // Widths around the painter's 4- and 16-pixel steps; every cut-out starts
  // inside the skin picture and runs past its right edge, and every other one
  // past its bottom edge too, so rows are part picture, part black.
  background();
  struct State {
    std::u16string name;
    Box source;
  };
  std::vector<State> states;
  std::int32_t x = 0, y = 0;
  for (std::int32_t w = 1; w <= 33; ++w) {
    if (x + w > 100) x = 0, y += 5;
    const std::u16string name = u"w" + std::u16string(1, static_cast<char16_t>(u'A' + w));
    entry(name, Box{x, y, w, 4});
    x += w;
    const Box source{kW - (w + 1) / 2, w % 2 ? kH - 2 : 3, w, 4};
    addPart(addControl(controls, name, u"Button", source), u"s", name);
    states.push_back({name, source});
  }
  ASSERT_LT(y + 4, 50);  // clear of the background entries' pixels
  load();
  const CImage sheet = write();
  for (const State& s : states) {
    const Box at = entryBox(find(s.name));
    EXPECT_TRUE(blockEquals(sheet, at.x, at.y, s.source.w, s.source.h, expected(s.name, s.source)))
        << "width " << s.source.w;
  }
}

TEST_F(ControlSheetTest, ImageMapImagesArePastedAtTheirOwnSize) {
  background();
  entry(u"a", Box{0, 0, 6, 4});
  entry(u"b", Box{10, 0, 6, 4});
  entry(u"th", Box{20, 0, 3, 3});
  entry(u"th2", Box{30, 0, 3, 3});
  _tagXMLNode* button = addControl(controls, u"b", u"Button", {2, 2, 6, 4});
  addPart(button, u"s", u"a");
  addPart(button, u"s", u"b");
  _tagXMLNode* slider = addControl(controls, u"s", u"Slider", {10, 10, 6, 4});
  addPart(slider, u"thumb", u"th");
  addPart(slider, u"thumbDown", u"th2");
  load();
  CImage stamp = gradient(9, 7);  // larger than the 6 x 4 slot of "a"
  CImage knob = makeImage(4, 11, RGB(7, 8, 9));
  const ImageMap map{{u"a", &stamp}, {u"th", &knob}, {u"th2", nullptr}};
  // The count takes the map thumb's 4 x 11 size; a null image counts as absent.
  EXPECT_EQ(store.CalcControlBmpHeight(&root, &map).y, 32);
  const CImage sheet = write(&map);
  // "a" is placed as 6 x 4 (so "b" follows at 8) but pasted whole: "b" is
  // pasted later and covers the overlap.
  EXPECT_EQ(entryBox(find(u"a")), (Box{1, 32, 6, 4}));
  EXPECT_EQ(entryBox(find(u"b")), (Box{8, 32, 6, 4}));
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 7, 7, [&] {
    std::vector<COLORREF> v;
    for (std::int32_t y = 0; y < 7; ++y) {
      for (std::int32_t x = 0; x < 7; ++x) v.push_back(pixelAt(stamp, x, y));
    }
    return v;
  }()));
  EXPECT_EQ(pixelAt(sheet, 9, 37), pixelAt(stamp, 8, 5));
  EXPECT_TRUE(blockEquals(sheet, 8, 32, 6, 4, expected(u"b", {2, 2, 6, 4})));
  // The map thumb takes its own size into the entry.
  EXPECT_EQ(entryBox(find(u"th")), (Box{15, 32, 4, 11}));
  EXPECT_TRUE(blockEquals(sheet, 15, 32, 4, 11, std::vector<COLORREF>(44, RGB(7, 8, 9))));
  EXPECT_EQ(entryBox(find(u"th2")), (Box{20, 32, 3, 3}));
  EXPECT_TRUE(blockEquals(sheet, 20, 32, 3, 3, expected(u"th2", {10, 10, 3, 3})));
}

// --- damaged and hostile layouts ---------------------------------------------

TEST_F(ControlSheetTest, MissingPiecesAreSkipped) {
  background();
  entry(u"ok", Box{0, 0, 5, 5});
  // No position entry: "Color" is still taken out, nothing placed.
  _tagXMLNode* bare = controls->AddChildNode(u"Control");
  bare->AddAttribute(u"name", u"bare");
  bare->AddAttribute(u"type", u"Button");
  bare->AddAttribute(u"Color", u"ffffff");
  // A state whose entry the group lacks, a state without attributes, a
  // slider part without a name.
  _tagXMLNode* b = addControl(controls, u"b", u"Button", {0, 0, 5, 5});
  addPart(b, u"s", u"missing");
  b->AddChildNode(u"noattributes");
  addPart(b, u"s", u"ok");
  _tagXMLNode* s = addControl(controls, u"s", u"Slider", {0, 0, 5, 5});
  s->AddChildNode(u"thumb");
  addPart(s, u"bground", u"missing");
  // A spectrum with only 3 children and one whose child 15 lacks attributes.
  _tagXMLNode* shortSpectrum = addControl(controls, u"Spectrum", u"Custom", {0, 0, 5, 5});
  shortSpectrum->AddChildNode(u"p");
  shortSpectrum->AddChildNode(u"p")->AddAttribute(u"name", u"n");
  _tagXMLNode* spectrum = addControl(controls, u"Spectrum2", u"Custom", {0, 0, 5, 5});
  for (int k = 1; k <= 15; ++k) spectrum->AddChildNode(u"p");
  _tagXMLNode* kindless = controls->AddChildNode(u"Control");
  kindless->AddChildNode(u"position");
  load();
  Spectrum colours;
  const CImage sheet = write(nullptr, &colours);
  EXPECT_FALSE(hasAttribute(bare, u"Color"));
  EXPECT_EQ(entryBox(find(u"ok")), (Box{1, 32, 5, 5}));
  EXPECT_EQ(shortSpectrum->childAt(2)->attributeCount(), 1u);  // never grown
  EXPECT_EQ(spectrum->childAt(4)->attributeCount(), 0u);
}

TEST_F(ControlSheetTest, GroupWithoutBackgroundEntriesPastesAtTheOrigin) {
  // An empty bitmap group: no entry 0 to take the place from, so (0, 0).
  _tagXMLNode tree;
  tree.AddChildNode(u"BitmapList")->AddChildNode(u"Bitmaps");
  tree.AddChildNode(u"ControlList");
  CImage sheet;
  store.WriteTransparentControlImage(u"", &sheet, &tree, nullptr, nullptr);
  ASSERT_FALSE(sheet.IsNull());
  EXPECT_TRUE(blockEquals(sheet, 0, 0, kW, kH, pixelsOf(skin)));
  // A root without any child: the same size, no crash.
  _tagXMLNode empty;
  store.WriteTransparentControlImage(u"", &sheet, &empty, nullptr, nullptr);
  EXPECT_EQ(sheet.GetHeight(), kH + 22);
  // Null arguments do nothing (a null sheet) or leave the sheet empty.
  store.WriteTransparentControlImage(u"", nullptr, &tree, nullptr, nullptr);
  store.WriteTransparentControlImage(u"", &sheet, nullptr, nullptr, nullptr);
  EXPECT_TRUE(sheet.IsNull());
}

TEST_F(ControlSheetTest, SheetBeyondTheImageLimitStaysEmptyAndTheLayoutUntouched) {
  // A 40-wide state never fits a 40-wide row from x = 1, so each of the five
  // 60000-high states opens a row: the sheet would be 300057 high, beyond
  // kMaxImageSide.
  background();
  entry(u"s", Box{0, 0, 1, 1});
  _tagXMLNode* c = addControl(controls, u"c", u"Button", {0, 0, 40, 60000});
  for (int k = 0; k < 5; ++k) addPart(c, u"s", u"s");
  load();
  const CImage sheet = write();
  EXPECT_TRUE(sheet.IsNull());
  EXPECT_EQ(entryBox(find(u"s")), (Box{0, 0, 1, 1}));
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{1, 1, 7, 7}));
}

TEST_F(ControlSheetTest, HostileNumbersNeitherCrashNorWriteOutside) {
  // Run under the address sanitizer: every paste and cut-out must stay in
  // its image whatever the layout says.
  struct Case {
    const char* what;
    Box background;
    Box control;
    Box bitmapEntry;  // in the template bitmap (100 x 60)
  };
  const Case cases[] = {
      {"negative place", {1, 1, 7, 7}, {-50, -70, 6, 6}, {0, 0, 6, 6}},
      {"negative size", {1, 1, 7, 7}, {3, 3, -6, -9}, {0, 0, 6, 6}},
      {"enormous place", {1, 1, 7, 7}, {INT_MAX, INT_MIN, 6, 6}, {0, 0, 6, 6}},
      {"enormous size", {1, 1, 7, 7}, {0, 0, INT_MAX, INT_MAX}, {0, 0, 6, 6}},
      {"size larger than the sheet", {1, 1, 7, 7}, {0, 0, 61, 5}, {0, 0, 6, 6}},
      {"background far away", {INT_MAX, INT_MAX, 7, 7}, {0, 0, 6, 6}, {0, 0, 6, 6}},
      {"background far before", {INT_MIN, INT_MIN, 7, 7}, {0, 0, 6, 6}, {0, 0, 6, 6}},
      {"entry outside the bitmap", {1, 1, 7, 7}, {1, 1, 6, 6}, {95, 55, 30, 30}},
      {"entry before the bitmap", {1, 1, 7, 7}, {1, 1, 6, 6}, {-400, -300, 8, 8}},
      {"empty entry", {1, 1, 7, 7}, {1, 1, 6, 6}, {0, 0, 0, 0}},
      {"huge entry", {1, 1, 7, 7}, {1, 1, 6, 6}, {0, 0, INT_MAX, INT_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    root.ClearNode();
    classes.clear();
    store.imageContents.clear();
    SetUp();
    addEntry(group, u"bg", c.background);
    addEntry(group, u"t", Box{0, 0, 1, 1});
    addEntry(group, u"s2", Box{0, 0, 1, 1});
    addControl(controls, u"Window", u"Window", {0, 0, kW, kH});
    addEntry(group, u"s", c.bitmapEntry);
    addEntry(group, u"th", c.bitmapEntry);
    _tagXMLNode* b = addControl(controls, u"b", u"Static", c.control);
    b->AddAttribute(u"drawOutline", u"true");
    addPart(b, u"s", u"s");
    _tagXMLNode* s = addControl(controls, u"s", u"Slider", c.control);
    addPart(s, u"bground", u"s");
    addPart(s, u"thumb", u"th");
    _tagXMLNode* spectrum = addControl(controls, u"Spectrum", u"Custom", c.control);
    for (int k = 1; k <= 15; ++k) {
      _tagXMLNode* p = spectrum->AddChildNode(u"p");
      p->AddAttribute(u"name", u"n");
      p->AddAttribute(u"type", u"bitmap");
      p->AddAttribute(u"value", u"s");
    }
    load();
    Spectrum colours;
    CImage sheet = write(nullptr, &colours);
    store.CalcControlBmpHeight(&root, nullptr);
    CImage preview;
    store.GetTransparentControlImage(&preview, controls);
    EXPECT_EQ(preview.GetWidth(), kW);
  }
}

// --- the preview ----------------------------------------------------------

TEST_F(ControlSheetTest, PreviewRecoloursWithFixedColourAndOutlinesOutlineKinds) {
  const CImage preview = gradient(kW, kH);
  store.previewPictures[0] = preview;
  const CImage clean = makeImage(kW, kH, RGB(60, 60, 60));
  store.cleanPictures[0] = clean;
  background();
  entry(u"p", Box{0, 0, 6, 4});
  entry(u"q", Box{10, 0, 6, 4});
  entry(u"sp", Box{20, 0, 6, 4});
  _tagXMLNode* plain = addControl(controls, u"plain", u"Button", {2, 2, 6, 4});
  addPart(plain, u"s", u"p");
  _tagXMLNode* coloured = addControl(controls, u"coloured", u"Toggle", {10, 2, 6, 4});
  addPart(coloured, u"s", u"q");
  coloured->AddAttribute(u"Color", u"c0a080");
  _tagXMLNode* analyser = addControl(controls, u"SPECTRUM", u"Button", {20, 2, 6, 4});
  addPart(analyser, u"s", u"sp");
  analyser->AddAttribute(u"Color", u"c0a080");  // the spectrum always takes black
  const Box outlined[] = {{3, 12, 5, 3}, {12, 12, 5, 3}, {21, 12, 5, 3}};
  addControl(controls, u"st", u"static", outlined[0]);
  addControl(controls, u"sl", u"SLIDER", outlined[1])->AddAttribute(u"drawOutline", u"false");
  addControl(controls, u"cu", u"Custom", outlined[2])->AddAttribute(u"Color", u"ffffff");
  _tagXMLNode* hidden = addControl(controls, u"hid", u"Static", {30, 12, 5, 3});
  hidden->childAt(0)->AddAttribute(u"visible", u"FALSE");
  addControl(controls, u"fr", u"frame", {0, 20, 10, 5});
  load();

  CImage target;
  store.GetTransparentControlImage(&target, controls);
  ASSERT_EQ(target.GetWidth(), kW);
  ASSERT_EQ(target.GetHeight(), kH);
  EXPECT_TRUE(imagesEqual(preview, store.previewPictures[0]));  // the preview is only copied

  // Expected picture, built pixel by pixel.
  std::vector<COLORREF> want = pixelsOf(preview);
  auto paint = [&](const std::u16string& name, const Box& b, COLORREF base) {
    const std::vector<std::int32_t>& cls = classes[name];
    for (std::int32_t j = 0; j < b.h; ++j) {
      for (std::int32_t i = 0; i < b.w; ++i) {
        const std::int32_t c = cls[static_cast<std::size_t>(j) * b.w + i];
        COLORREF& p = want[static_cast<std::size_t>(b.y + j) * kW + b.x + i];
        if (c == 1) p = AddValue(base);
        if (c == 2) p = DelValue(base);
        if (c == 4) p = AutoColorConvert(base);
      }
    }
  };
  auto ring = [&](const Box& b, COLORREF base) {
    for (std::int32_t y = b.y - 1; y <= b.y + b.h; ++y) {
      for (std::int32_t x = b.x - 1; x <= b.x + b.w; ++x) {
        if (x == b.x - 1 || y == b.y - 1 || x == b.x + b.w || y == b.y + b.h) {
          want[static_cast<std::size_t>(y) * kW + x] = AutoColorConvert(base);
        }
      }
    }
  };
  paint(u"p", {2, 2, 6, 4}, RGB(60, 60, 60));
  paint(u"q", {10, 2, 6, 4}, RGB(0xc0, 0xa0, 0x80));
  paint(u"sp", {20, 2, 6, 4}, 0);
  ring(outlined[0], RGB(60, 60, 60));
  ring(outlined[1], RGB(60, 60, 60));
  ring(outlined[2], RGB(255, 255, 255));
  EXPECT_TRUE(blockEquals(target, 0, 0, kW, kH, want));
  // The preview keeps "Color".
  EXPECT_TRUE(hasAttribute(coloured, u"Color"));
}

TEST_F(ControlSheetTest, PreviewWithoutPictureOrListAndControlsOffThePicture) {
  CImage target = makeImage(5, 5, RGB(1, 1, 1));
  store.previewPictures[0].Destroy();
  store.GetTransparentControlImage(&target, controls);
  EXPECT_TRUE(target.IsNull());
  store.previewPictures[0] = skin;
  store.GetTransparentControlImage(&target, nullptr);
  EXPECT_TRUE(imagesEqual(skin, target));
  store.GetTransparentControlImage(nullptr, controls);
  // Controls reaching beyond the picture: only pixels inside are written.
  background();
  entry(u"p", Box{0, 0, 20, 20});
  addPart(addControl(controls, u"p", u"Button", {30, 25, 20, 20}), u"s", u"p");
  addControl(controls, u"s", u"Static", {-5, -5, 100, 100});
  load();
  store.GetTransparentControlImage(&target, controls);
  EXPECT_EQ(target.GetWidth(), kW);
}

// --- cut-outs ---------------------------------------------------------------

TEST_F(ControlSheetTest, ButtonImageCopiesTheRectangleAndLeavesTheRestBlack) {
  struct Case {
    const char* what;
    ImageRect rect;
  };
  const Case cases[] = {
      {"inside", {3, 4, 10, 7}},
      {"over the right and bottom edges", {35, 27, 10, 7}},
      {"before the left and top edges", {-4, -3, 10, 7}},
      {"larger than the source", {-2, -2, 50, 40}},
      {"entirely outside", {100, 100, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CImage target = makeImage(2, 2, RGB(5, 5, 5));
    EXPECT_EQ(store.GetButtonImage(&target, c.rect, &skin), &target);
    ASSERT_EQ(target.GetWidth(), c.rect.width);
    ASSERT_EQ(target.GetHeight(), c.rect.height);
    EXPECT_EQ(target.GetBPP(), 24);
    std::vector<COLORREF> want;
    for (std::int32_t j = 0; j < c.rect.height; ++j) {
      for (std::int32_t i = 0; i < c.rect.width; ++i)
        want.push_back(pixelOrBlack(skin, c.rect.left + i, c.rect.top + j));
    }
    EXPECT_TRUE(blockEquals(target, 0, 0, c.rect.width, c.rect.height, want));
  }
  // No size: the target ends empty. Source and target the same image: the
  // copy is taken before the target is recreated.
  CImage target = makeImage(2, 2);
  store.GetButtonImage(&target, ImageRect{0, 0, 0, 5}, &skin);
  EXPECT_TRUE(target.IsNull());
  CImage self = skin;
  store.GetButtonImage(&self, ImageRect{1, 2, 4, 3}, &self);
  EXPECT_TRUE(blockEquals(self, 0, 0, 4, 3, [&] {
    std::vector<COLORREF> v;
    for (std::int32_t j = 0; j < 3; ++j) {
      for (std::int32_t i = 0; i < 4; ++i) v.push_back(pixelAt(skin, 1 + i, 2 + j));
    }
    return v;
  }()));
  // Without a source: black.
  store.GetButtonImage(&target, ImageRect{0, 0, 2, 2}, nullptr);
  EXPECT_EQ(pixelAt(target, 1, 1), 0u);
  EXPECT_EQ(store.GetButtonImage(nullptr, ImageRect{0, 0, 2, 2}, &skin), nullptr);
}

// --- group colours ----------------------------------------------------------

TEST_F(ControlSheetTest, GroupColoursAreFoundAndChangedWithoutRegardToCaseAndNeverAdded) {
  store.groupColors = {{u"Alpha", 1}, {u"alpha", 2}, {u"Beta", 3}};
  // Key order: "Alpha" < "Beta" < "alpha".
  EXPECT_EQ(store.GetGroupColor(u"ALPHA"), 1u);
  EXPECT_EQ(store.GetGroupColor(u"beta"), 3u);
  EXPECT_EQ(store.GetGroupColor(u"gamma"), 0u);

  store.previewPictures[1] = gradient(20, 20);
  _tagXMLNode element;
  element.AddAttribute(u"name", u"aLpHa");
  _tagXMLNode* pos = element.AddChildNode(u"position");
  pos->AddAttribute(u"left", u"7");
  pos->AddAttribute(u"top", u"11");
  store.ChangeGroupColor(&element, 1);
  const COLORREF taken = pixelAt(store.previewPictures[1], 7, 11);
  EXPECT_EQ(store.groupColors,
            (std::map<std::u16string, COLORREF>{{u"Alpha", taken}, {u"alpha", taken}, {u"Beta", 3}}));

  // Unknown names add nothing; a window outside 0 to 6, an element without
  // a position entry or a name change nothing; a point off the picture reads 0.
  _tagXMLNode other;
  other.AddAttribute(u"name", u"delta");
  other.AddChildNode(u"position");
  store.ChangeGroupColor(&other, 1);
  EXPECT_EQ(store.groupColors.size(), 3u);
  store.ChangeGroupColor(&element, 7);
  store.ChangeGroupColor(&element, -1);
  _tagXMLNode noPosition;
  noPosition.AddAttribute(u"name", u"Beta");
  store.ChangeGroupColor(&noPosition, 1);
  store.ChangeGroupColor(nullptr, 1);
  EXPECT_EQ(store.groupColors.at(u"Beta"), 3u);
  pos->attributes[0]->value = u"500";
  store.ChangeGroupColor(&element, 1);
  EXPECT_EQ(store.groupColors.at(u"Alpha"), 0u);
}

}  // namespace
