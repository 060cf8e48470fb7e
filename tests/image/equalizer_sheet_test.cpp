// The equalizer's sheet (WriteTransparentEqualizerImage with
// CalcEqualizerBmpHeight): built like the control sheet from the equalizer's
// pictures and list 1 of the store, with its own rules (background at (1, 1),
// 70 spare rows, negative positions converted by the writer only, no
// "MenuButton", "Custom" or "Color").
//
// Pictures are bottom-up and read back through bits and the negative pitch.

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
using testing_support::makeImage;
using testing_support::pixelAt;

namespace {

class EqualizerSheetTest : public SheetLayoutFixture {
 protected:
  EqualizerSheetTest() : SheetLayoutFixture(3) {}

  void SetUp() override {
    buildRoot();
    store.skinPictures[1] = skin;
    store.cleanPictures[1] = skin;
    // The main window's pictures must play no part.
    store.skinPictures[0] = makeImage(kW, kH, RGB(250, 0, 250));
    store.cleanPictures[0] = makeImage(90, 90);
  }

  void reset() {
    root.ClearNode();
    classes.clear();
    store.imageContents.clear();
    SetUp();
  }

  /// Entry 0 at (x0, y0), entries 1 and 2, and the window entry (the
  /// reference of negative values).
  void background(std::int32_t x0 = 1, std::int32_t y0 = 1) { addBackground(u"eq_bg", u"eq_", x0, y0); }

  /// Loads the bitmap's classes into list 1 (the equalizer's); list 0 stays empty.
  void load() {
    store.imageContents.clear();
    store.imageContents.resize(1);
    store.loadList(bitmap, group, 1);
  }

  _tagXMLNode* find(const std::u16string& name) {
    for (const auto& e : group->children) {
      if (*e->attributeValueAt(0) == name) return e.get();
    }
    ADD_FAILURE() << "no entry";
    return nullptr;
  }

  std::vector<COLORREF> expected(const std::u16string& name, const Box& source, bool outline = false) {
    return expectedCutOut(skin, source, classes[name], nullptr, outline);
  }

  CImage write(const ImageMap* map = nullptr) {
    CImage sheet;
    store.WriteTransparentEqualizerImage(u"ignored.bmp", &sheet, &root, map);
    return sheet;
  }
};

TEST_F(EqualizerSheetTest, EveryEntryHoldsItsRecolouredCutOutAtItsPlace) {
  // Entry 0 says (5, 6); the background still lands at (1, 1).
  background(5, 6);
  struct Slot {
    std::u16string name;
    Box source;
    Box place;
    bool outline;
  };
  const std::vector<Slot> slots = {
      {u"pre_a", {2, 3, 8, 6}, {1, 32, 8, 6}, false},
      {u"pre_b", {2, 3, 8, 6}, {10, 32, 8, 6}, false},
      // "TOGGLE" at left -30: x = 40 - 30 = 10.
      {u"on_off", {10, 4, 6, 5}, {19, 32, 6, 5}, false},
      {u"on_on", {10, 4, 6, 5}, {26, 32, 6, 5}, false},
      // A static with drawOutline="true" and a "Color" that is not used.
      {u"name_s", {5, 12, 10, 6}, {1, 39, 10, 6}, true},
      // Slider at top -10: y = 30 - 10 = 20; no outline even with the flag.
      {u"band_bg", {20, 20, 12, 4}, {12, 39, 12, 4}, false},
      {u"band_adv", {20, 20, 12, 4}, {25, 39, 12, 4}, false},
      {u"band_th", {20, 20, 5, 6}, {1, 46, 5, 6}, false},
      {u"band_thd", {20, 20, 5, 6}, {7, 46, 5, 6}, false},
  };
  std::int32_t bx = 0;
  for (const Slot& s : slots) {
    entry(s.name, Box{bx, 0, s.source.w, s.source.h});
    bx += s.source.w + 1;
  }
  _tagXMLNode* menuEntry = entry(u"menu_s", Box{0, 20, 6, 6});
  _tagXMLNode* spectrumEntry = entry(u"bars", Box{10, 20, 10, 8});

  _tagXMLNode* pre = addControl(controls, u"preamp", u"Button", {2, 3, 8, 6});
  addPart(pre, u"state", u"pre_a");
  addPart(pre, u"state", u"pre_b");
  _tagXMLNode* on = addControl(controls, u"on", u"TOGGLE", {-30, 4, 6, 5});
  addPart(on, u"off", u"on_off");
  addPart(on, u"on", u"on_on");
  _tagXMLNode* name = addControl(controls, u"name", u"Static", {5, 12, 10, 6});
  name->AddAttribute(u"drawOutline", u"true");
  addPart(name, u"state", u"name_s");
  name->AddAttribute(u"Color", u"ff0000");
  _tagXMLNode* band = addControl(controls, u"band", u"Slider", {20, -10, 12, 4});
  band->AddAttribute(u"drawOutline", u"true");
  addPart(band, u"bground", u"band_bg", u"image");
  addPart(band, u"advanced", u"band_adv", u"image");
  addPart(band, u"thumb", u"band_th", u"image");
  addPart(band, u"thumbDown", u"band_thd", u"image");
  // Nothing for a menu button or a custom control in this window.
  addPart(addControl(controls, u"menu", u"MenuButton", {0, 0, 6, 6}), u"state", u"menu_s");
  _tagXMLNode* spectrum = addControl(controls, u"Spectrum", u"Custom", {25, 5, 10, 8});
  for (int k = 1; k <= 15; ++k) {
    _tagXMLNode* p = spectrum->AddChildNode(u"property");
    p->AddAttribute(u"name", u"p");
    p->AddAttribute(u"type", k == 15 ? u"bitmap" : u"color");
    p->AddAttribute(u"value", k == 15 ? u"bars" : u"zzzzzz");
  }
  load();

  const CImage sheet = write();
  // (40 + 20) x (46 + 70).
  ASSERT_EQ(sheet.GetWidth(), 60);
  ASSERT_EQ(sheet.GetHeight(), 116);
  ASSERT_LT(sheet.GetPitch(), 0);

  EXPECT_TRUE(blockEquals(sheet, 1, 1, kW, kH, pixelsOf(skin)));
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{5, 6, kW, kH}));
  EXPECT_EQ(entryBox(group->childAt(1)), (Box{0, 50, kW, 2}));
  EXPECT_EQ(entryBox(group->childAt(2)), (Box{0, 55, kW, 2}));

  std::vector<bool> covered(60 * 116, false);
  auto cover = [&](const Box& b) {
    for (std::int32_t y = b.y; y < b.y + b.h; ++y) {
      for (std::int32_t x = b.x; x < b.x + b.w; ++x) covered[static_cast<std::size_t>(y) * 60 + x] = true;
    }
  };
  cover(Box{1, 1, kW, kH});
  for (const Slot& s : slots) {
    SCOPED_TRACE(std::string(s.name.begin(), s.name.end()));
    ASSERT_EQ(entryBox(find(s.name)), s.place);
    EXPECT_TRUE(blockEquals(sheet, s.place.x, s.place.y, s.place.w, s.place.h, expected(s.name, s.source, s.outline)));
    cover(s.place);
  }
  for (std::int32_t y = 0; y < 116; ++y) {
    for (std::int32_t x = 0; x < 60; ++x) {
      if (!covered[static_cast<std::size_t>(y) * 60 + x]) {
        ASSERT_EQ(pixelAt(sheet, x, y), 0u) << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(entryBox(menuEntry), (Box{0, 20, 6, 6}));
  EXPECT_EQ(entryBox(spectrumEntry), (Box{10, 20, 10, 8}));
  EXPECT_TRUE(hasAttribute(name, u"Color"));
  EXPECT_EQ(*spectrum->childAt(4)->attributeValueAt(2), u"zzzzzz");
}

TEST_F(EqualizerSheetTest, EmptyControlListLeavesSeventySpareRows) {
  background(9, 9);
  const CImage sheet = write();
  ASSERT_EQ(sheet.GetWidth(), kW + 20);
  ASSERT_EQ(sheet.GetHeight(), kH + 72);
  std::vector<COLORREF> want(static_cast<std::size_t>(kW + 20) * (kH + 72), 0);
  for (std::int32_t y = 0; y < kH; ++y) {
    for (std::int32_t x = 0; x < kW; ++x)
      want[static_cast<std::size_t>(y + 1) * (kW + 20) + x + 1] = pixelAt(skin, x, y);
  }
  EXPECT_TRUE(blockEquals(sheet, 0, 0, kW + 20, kH + 72, want));
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{9, 9, kW, kH}));
}

TEST_F(EqualizerSheetTest, NegativeSizesAreConvertedByTheWriterButNotByTheCount) {
  // Width -10 is 30 in the writer: two states no longer share a row. The
  // count, reading -10, keeps them in one row and sizes the sheet for it.
  background();
  entry(u"s1", Box{0, 0, 30, 5});
  entry(u"s2", Box{0, 10, 30, 5});
  _tagXMLNode* c = addControl(controls, u"c", u"Button", {-38, -27, -10, 5});
  addPart(c, u"s", u"s1");
  addPart(c, u"s", u"s2");
  load();
  EXPECT_EQ(store.CalcEqualizerBmpHeight(&root, nullptr), (POINT{kW, 32}));
  const CImage sheet = write();
  EXPECT_EQ(sheet.GetHeight(), 32 + 70);
  EXPECT_EQ(entryBox(find(u"s1")), (Box{1, 32, 30, 5}));
  EXPECT_EQ(entryBox(find(u"s2")), (Box{1, 38, 30, 5}));
  // Cut at (40 - 38, 30 - 27) = (2, 3).
  EXPECT_TRUE(blockEquals(sheet, 1, 38, 30, 5, expected(u"s2", {2, 3, 30, 5})));
}

TEST_F(EqualizerSheetTest, CountingAloneWritesBackgroundSizesAndThumbPlaces) {
  background(4, 4);
  store.cleanPictures[1] = makeImage(50, 20);
  _tagXMLNode* th = entry(u"th", Box{0, 0, 7, 3});
  _tagXMLNode* mapped = entry(u"mapped", Box{10, 0, 2, 2});
  _tagXMLNode* track = entry(u"track", Box{20, 0, 9, 9});
  _tagXMLNode* s = addControl(controls, u"s", u"slider", {3, 3, 44, 2});
  addPart(s, u"bground", u"track");
  addPart(s, u"thumb", u"th");
  addPart(s, u"thumbDown", u"mapped");
  // Button states count only with attribute 0 named "bitmap".
  _tagXMLNode* b = addControl(controls, u"b", u"Button", {0, 0, 30, 3});
  addPart(b, u"s", u"x", u"sound");
  addPart(b, u"s", u"x");
  load();
  CImage knob = makeImage(6, 12);
  const ImageMap map{{u"mapped", &knob}};
  // W = 50: the 44 x 2 track at (1, 22); the 7 x 3 thumb breaks to (1, 26),
  // its 3 rows counting in the row it closes; the 6 x 12 map image follows
  // at (9, 26), the button's one "bitmap" state at (15, 26); had its other
  // child counted too, the state would open a row at y = 39.
  EXPECT_EQ(store.CalcEqualizerBmpHeight(&root, &map), (POINT{50, 26}));
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{4, 4, 50, 20}));
  EXPECT_EQ(entryBox(group->childAt(1)), (Box{0, 50, 50, 2}));
  EXPECT_EQ(entryBox(th), (Box{1, 26, 7, 3}));
  EXPECT_EQ(entryBox(mapped), (Box{9, 26, 6, 12}));
  EXPECT_EQ(entryBox(track), (Box{20, 0, 9, 9}));  // tracks are placed by the writer
}

TEST_F(EqualizerSheetTest, ImageMapServesThumbsOnly) {
  background();
  entry(u"st", Box{0, 0, 5, 5});
  entry(u"th", Box{10, 0, 5, 5});
  addPart(addControl(controls, u"b", u"Button", {3, 3, 5, 5}), u"s", u"st");
  _tagXMLNode* s = addControl(controls, u"s", u"Slider", {8, 8, 5, 5});
  addPart(s, u"thumb", u"th");
  load();
  CImage stamp = makeImage(5, 5, RGB(9, 8, 7));
  CImage knob = makeImage(3, 4, RGB(7, 8, 9));
  const ImageMap map{{u"st", &stamp}, {u"th", &knob}};
  const CImage sheet = write(&map);
  // The button state is cut from the picture although the map names it.
  EXPECT_TRUE(blockEquals(sheet, 1, 32, 5, 5, expected(u"st", {3, 3, 5, 5})));
  EXPECT_EQ(entryBox(find(u"th")), (Box{7, 32, 3, 4}));
  EXPECT_TRUE(blockEquals(sheet, 7, 32, 3, 4, std::vector<COLORREF>(12, RGB(7, 8, 9))));
}

TEST_F(EqualizerSheetTest, SheetSizeFromTheCleanPictureBackgroundFromTheSkinPicture) {
  background();
  store.cleanPictures[1] = makeImage(50, 20);
  const CImage sheet = write();
  EXPECT_EQ(sheet.GetWidth(), 70);
  EXPECT_EQ(sheet.GetHeight(), 92);
  // The writer sets the background entry from the skin picture after the
  // count set it from the clean one.
  EXPECT_EQ(entryBox(group->childAt(0)), (Box{1, 1, kW, kH}));
  EXPECT_TRUE(blockEquals(sheet, 1, 1, kW, kH, pixelsOf(skin)));
}

TEST_F(EqualizerSheetTest, HostileLayoutsNeitherCrashNorWriteOutside) {
  // Run under the address sanitizer.
  struct Case {
    const char* what;
    Box window;
    Box control;
    Box bitmapEntry;
  };
  const Case cases[] = {
      {"negative beyond the window", {0, 0, kW, kH}, {-500, -500, -500, -500}, {0, 0, 6, 6}},
      {"enormous", {0, 0, kW, kH}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {0, 0, 6, 6}},
      {"most negative", {0, 0, INT_MIN, INT_MIN}, {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {0, 0, 6, 6}},
      {"window without size", {0, 0, 0, 0}, {-1, -1, 5, 5}, {0, 0, 6, 6}},
      {"larger than the sheet", {0, 0, kW, kH}, {0, 0, 500, 5}, {0, 0, 6, 6}},
      {"entry outside the bitmap", {0, 0, kW, kH}, {1, 1, 6, 6}, {97, 58, 40, 40}},
      {"huge thumb entry", {0, 0, kW, kH}, {1, 1, 6, 6}, {0, 0, 1000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    addEntry(group, u"eq_bg", Box{1, 1, 7, 7});
    addControl(controls, u"Window", u"Window", c.window);
    entry(u"s", Box{0, 0, 6, 6});
    addEntry(group, u"th", c.bitmapEntry);
    _tagXMLNode* b = addControl(controls, u"b", u"Static", c.control);
    b->AddAttribute(u"drawOutline", u"true");
    addPart(b, u"s", u"s");
    _tagXMLNode* s = addControl(controls, u"s", u"Slider", c.control);
    addPart(s, u"bground", u"s");
    addPart(s, u"thumb", u"th");
    load();
    const CImage sheet = write();
    if (!sheet.IsNull()) {
      EXPECT_EQ(sheet.GetWidth(), kW + 20);
    }
  }
  // Missing pieces: no window entry, no position entries, an empty group,
  // children without attributes, a root without children; null arguments.
  reset();
  _tagXMLNode* bare = controls->AddChildNode(u"Control");
  bare->AddAttribute(u"name", u"bare");
  bare->AddAttribute(u"type", u"Slider");
  bare->AddChildNode(u"thumb");
  _tagXMLNode* s = addControl(controls, u"s", u"Slider", {0, 0, 4, 4});
  s->AddChildNode(u"thumb");
  s->AddChildNode(u"bground");
  addPart(s, u"thumb", u"nowhere");
  load();
  CImage sheet = write();
  EXPECT_EQ(sheet.GetHeight(), kH + 72);
  _tagXMLNode empty;
  store.WriteTransparentEqualizerImage(u"", &sheet, &empty, nullptr);
  EXPECT_EQ(sheet.GetHeight(), kH + 72);
  store.WriteTransparentEqualizerImage(u"", &sheet, nullptr, nullptr);
  EXPECT_TRUE(sheet.IsNull());
  store.WriteTransparentEqualizerImage(u"", nullptr, &root, nullptr);
  EXPECT_EQ(store.CalcEqualizerBmpHeight(nullptr, nullptr), (POINT{kW, kH + 2}));
}

}  // namespace
