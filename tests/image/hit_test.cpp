// Hit tests, rectangles and groups of CImageControl, and the drawing of every
// control onto the main window's and the equalizer's previews.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "tests/image/hit_layout.h"
#include "tests/support/image_testing.h"

using hit_testing::addRecord;
using hit_testing::ExposedImageControl;
using hit_testing::hide;
using hit_testing::LayoutBuilder;
using testing_support::makeImage;
using testing_support::pixelAt;
using testing_support::setPixelAt;

namespace {

// Checks CImageControl by laying out small control trees by hand and comparing what its queries
// return and its drawing calls paint. LayoutBuilder fills a layout root with controls and bitmap
// entries, and addRecord puts records pointing at those entries into the store. A control and its
// record meet only through the bitmap's name, so a test that wants a control hit or its bitmap
// painted needs all three parts. The rectangle and group queries work from the elements alone and
// need no records. The display fixtures build on the same members and add small pictures, where
// preview and clean colours differ so that a result shows which one was read.
class HitTest : public ::testing::Test {
 protected:
  // Must stay declared before `main`: members are initialised in declaration order, and the
  // builder's constructor already appends its lists to a root inside this object.
  CSkinpress layouts;
  ExposedImageControl store;
  LayoutBuilder main{layouts.layoutRoots[0]};

  /// A bitmap entry, a control using it and the record in list 0, in one go.
  _tagXMLNode* addControl(const std::u16string& name, const std::u16string& kind, std::int32_t x, std::int32_t y,
                          std::int32_t w, std::int32_t h) {
    // The derived name ties the parts together: the entry carries it as attribute 0 and the
    // control's child 1 refers to it. For "play" both say "play_bmp". Entry and control get the
    // same size, so a class array of w * h values would fit the control exactly.
    const std::u16string bitmap = name + u"_bmp";
    addRecord(store, 0, main.bitmap(bitmap, 0, 0, w, h));
    return main.control(name, kind, x, y, w, h, bitmap);
  }
};

// --- rectangles -------------------------------------------------------------

TEST_F(HitTest, RectanglesReadPositionAndBitmapEntries) {
  _tagXMLNode* c = main.control(u"play", u"Button", 10, -20, 30, 40);
  _tagXMLNode* b = main.bitmap(u"play", -5, 6, 7, 8);
  EXPECT_EQ(store.GetLayoutRect(c), (ImageRect{10, -20, 30, 40}));
  EXPECT_EQ(store.GetBitmapRect(b), (ImageRect{-5, 6, 7, 8}));
  // GetButtonRect turns position and size into edges: right = 10 + 30 = 40 and bottom = -20 + 40 =
  // 20, while GetLayoutRect above keeps width and height as they are written.
  EXPECT_EQ(store.GetButtonRect(c), (RECT{10, -20, 40, 20}));

  // Damaged entries: no position entry, missing attributes read as 0, and a
  // sum beyond 32 bits saturates instead of wrapping.
  _tagXMLNode* bare = main.controls()->AddChildNode(u"Control");
  EXPECT_EQ(store.GetLayoutRect(bare), (ImageRect{}));
  EXPECT_EQ(store.GetButtonRect(bare), (RECT{}));
  _tagXMLNode* shortPos = main.controls()->AddChildNode(u"Control");
  shortPos->AddChildNode(u"position")->AddAttribute(u"left", u"7");
  // Only left is present, so the missing top, width and height count as 0 and right = 7 + 0 = 7.
  // The result is an empty rectangle at x = 7, not a failure.
  EXPECT_EQ(store.GetButtonRect(shortPos), (RECT{7, 0, 7, 0}));
  _tagXMLNode* huge = main.control(u"huge", u"Button", 2147483000, -2147483000, 10000, -10000);
  // 2147483000 + 10000 would pass INT_MAX (2147483647), and -2147483000 - 10000 would pass
  // INT_MIN. Each edge is clamped by itself, and left and top keep their values.
  EXPECT_EQ(store.GetButtonRect(huge), (RECT{2147483000, -2147483000, INT_MAX, INT_MIN}));
  // The group element has a child but no attributes of its own, so every field reads as 0.
  EXPECT_EQ(store.GetBitmapRect(main.group()), (ImageRect{}));
}

// --- GetImageInPoint ----------------------------------------------------------

TEST_F(HitTest, PointHitsInsideButNotOnRightOrBottomEdge) {
  _tagXMLNode* play = addControl(u"play", u"Button", 10, 20, 30, 40);  // covers x 10..39, y 20..59
  struct Case {
    POINT point;
    bool hit;
  };
  const Case cases[] = {
      {{10, 20}, true},   // top-left corner is inside
      {{39, 59}, true},   // last pixel
      {{40, 30}, false},  // x = right
      {{20, 60}, false},  // y = bottom
      {{9, 30}, false},   // left of it
      {{20, 19}, false},  // above it
  };
  for (const Case& c : cases) {
    // A miss must give a null pointer, not some neighbouring control. The coordinates are streamed
    // because all cases share this one line.
    EXPECT_EQ(store.GetImageInPoint(&layouts, c.point, 0), c.hit ? play : nullptr)
        << "point (" << c.point.x << ", " << c.point.y << ")";
  }
  // Lists that do not exist hold nothing.
  EXPECT_EQ(store.GetImageInPoint(&layouts, {15, 25}, 1), nullptr);
  // The list number is signed, so a negative one has to be turned away before it can serve as an
  // index.
  EXPECT_EQ(store.GetImageInPoint(&layouts, {15, 25}, -1), nullptr);
}

// The order of the records in the store decides which of two overlapping controls is hit; the
// order in the control list does not. A control with several bitmaps takes the rank of its
// earliest record.
TEST_F(HitTest, FirstBitmapEntryWinsOverControlListOrder) {
  // Control list order: under, over. Bitmap order: over's pressed state
  // first, then under's, then over's normal state: over ranks by its first.
  _tagXMLNode* under = main.control(u"under", u"Button", 0, 0, 50, 50, u"under_bmp");
  _tagXMLNode* over = main.control(u"over", u"Button", 10, 10, 10, 10, u"over_bmp");
  // This becomes child 2, after the position entry and the normal bitmap, so the search has to
  // look beyond child 1 to connect "over_down" with this control.
  over->AddChildNode(u"down")->AddAttribute(u"bitmap", u"over_down");
  addRecord(store, 0, main.bitmap(u"over_down", 0, 0, 10, 10));
  addRecord(store, 0, main.bitmap(u"under_bmp", 0, 0, 50, 50));
  addRecord(store, 0, main.bitmap(u"over_bmp", 0, 0, 10, 10));
  EXPECT_EQ(store.GetImageInPoint(&layouts, {15, 15}, 0), over);
  // `over` covers x and y from 10 to 19 only. At (30, 30) its record still comes first but its
  // rectangle does not match, so the search has to go on to the next record.
  EXPECT_EQ(store.GetImageInPoint(&layouts, {30, 30}, 0), under);
  // A record whose bitmap no control uses, or that has no entry, is passed over.
  addRecord(store, 0, main.bitmap(u"unused", 0, 0, 1, 1));
  // A record with a null node must be stepped over, not dereferenced. The point (60, 60) lies
  // outside both controls, so no earlier match can end the search before it gets here.
  addRecord(store, 0, nullptr);
  EXPECT_EQ(store.GetImageInPoint(&layouts, {60, 60}, 0), nullptr);
}

// Two comparisons with different rules: the container kinds count only when spelled exactly
// "Frame" or "Border", while the hiding value "false" matches in any case. Other values, such as
// "no", leave the control visible.
TEST_F(HitTest, ContainersWithCaseAndHiddenControlsAreNotHit) {
  struct Case {
    const char16_t* kind;
    const char16_t* hiddenValue;  // null: no fifth position attribute
    bool hit;
  };
  const Case cases[] = {
      {u"Frame", nullptr, false}, {u"Border", nullptr, false},  {u"frame", nullptr, true},
      {u"BORDER", nullptr, true}, {u"Button", u"false", false}, {u"Button", u"FaLsE", false},
      {u"Button", u"true", true}, {u"Button", u"no", true},
  };
  for (const Case& c : cases) {
    // Every case uses the same rectangle and bitmap name, so each needs its own layout and store.
    // With shared ones, a control left from an earlier case could answer for the current one.
    CSkinpress set;
    ExposedImageControl images;
    LayoutBuilder b(set.layoutRoots[0]);
    _tagXMLNode* control = b.control(u"x", c.kind, 0, 0, 10, 10, u"x_bmp");
    if (c.hiddenValue) hide(control, c.hiddenValue);
    addRecord(images, 0, b.bitmap(u"x_bmp", 0, 0, 10, 10));
    EXPECT_EQ(images.GetImageInPoint(&set, {5, 5}, 0), c.hit ? control : nullptr)
        << "kind " << testing::PrintToString(std::u16string(c.kind));
  }
}

TEST_F(HitTest, FalseAsSixthAttributeDoesNotHide) {
  _tagXMLNode* c = addControl(u"x", u"Button", 0, 0, 10, 10);
  hide(c);
  c->childAt(0)->AddAttribute(u"extra", u"1");  // six attributes: not hidden
  // "false" is still the fifth attribute here and "1" comes after it. Only the additional
  // attribute separates this control from the hidden ones above, so looking at the fifth value
  // without regard to the number of attributes would break this test.
  EXPECT_EQ(store.GetImageInPoint(&layouts, {1, 1}, 0), c);
}

// --- ExistImageInRect ---------------------------------------------------------

TEST_F(HitTest, ExistImageInRectSkipsSameNameContainersAndHidden) {
  // The name of the moving control matters as well as its identity: "Play" makes the separate
  // control "PLAY" no obstacle, because names are compared without case.
  _tagXMLNode* moving = addControl(u"Play", u"Button", 0, 0, 20, 20);
  addControl(u"PLAY", u"Button", 100, 0, 20, 20);    // namesake, other case
  addControl(u"frameish", u"frame", 0, 50, 20, 20);  // lower case: an obstacle
  addControl(u"box", u"Frame", 50, 50, 20, 20);      // container: never
  _tagXMLNode* hidden = addControl(u"ghost", u"Button", 200, 0, 20, 20);
  hide(hidden, u"FALSE");

  struct Case {
    RECT rect;
    std::int32_t expected;
    const char* why;
  };
  // The obstacle "frameish" covers x 0 to 19 and y 50 to 69. A rectangle starting at x = 20
  // therefore misses it, while one starting at (19, 69) shares exactly one pixel. The inverted
  // {15, 65, 5, 55} becomes {5, 55, 15, 65}, which lies inside.
  const Case cases[] = {
      {{0, 0, 20, 20}, 0, "the moving control itself"},
      {{100, 0, 120, 20}, 0, "a control of the same name"},
      {{10, 60, 15, 65}, 1, "kind frame in lower case"},
      {{55, 55, 60, 60}, 0, "kind Frame"},
      {{200, 0, 220, 20}, 0, "hidden control"},
      {{20, 50, 30, 60}, 0, "touching the left edge of frameish is no overlap"},
      {{19, 69, 30, 80}, 1, "sharing its bottom-right pixel"},
      {{15, 65, 5, 55}, 1, "inverted rectangle is normalised"},
  };
  for (const Case& c : cases) EXPECT_EQ(store.ExistImageInRect(&layouts, moving, c.rect, 0), c.expected) << c.why;
  // The same rectangle gives 1 in list 0, so the 0 here comes from the list number alone.
  EXPECT_EQ(store.ExistImageInRect(&layouts, moving, {10, 60, 15, 65}, 3), 0) << "no such list";
}

// --- groups -------------------------------------------------------------------

TEST_F(HitTest, GroupMembershipCountsFromAttributeTwo) {
  _tagXMLNode* c = main.control(u"a", u"Button", 0, 0, 1, 1);
  EXPECT_EQ(store.IsGroupMember(c), -1);
  _tagXMLNode* atOne = main.controls()->AddChildNode(u"Control");
  atOne->AddAttribute(u"name", u"b");
  atOne->AddAttribute(u"group", u"g");
  // The result is the index of the group attribute, or -1. Here "group" sits at index 1, before
  // the search starts, and is ignored.
  EXPECT_EQ(store.IsGroupMember(atOne), -1);
  atOne->AddAttribute(u"x", u"1");
  atOne->AddAttribute(u"GROUP", u"g");
  atOne->AddAttribute(u"group", u"h");
  // The attributes are now name, group, x, GROUP, group. The search starts at index 2, ignores
  // case and stops at the first match, which is index 3 and not 4.
  EXPECT_EQ(store.IsGroupMember(atOne), 3);
}

TEST_F(HitTest, GroupRectFindsEntryByNameAnyCase) {
  _tagXMLNode* member = main.control(u"a", u"Button", 0, 0, 1, 1);
  // The builder has already written name and type, so this lands at index 2, the first place where
  // a group attribute counts.
  member->AddAttribute(u"group", u"Volume");
  // No extra list yet.
  EXPECT_EQ(store.GetGroupRect(member), (RECT{-1, -1, -1, -1}));
  main.groupEntry(u"other", 0, 0, 5, 5);
  main.groupEntry(u"VOLUME", 10, 20, 30, 40);
  main.groupEntry(u"volume", 1, 1, 1, 1);
  // "VOLUME" comes before "volume", so the first match in list order wins over the later one: 10 +
  // 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(store.GetGroupRect(member), (RECT{10, 20, 40, 60}));
  // The group attribute was added last, so back() is the one being changed. The control still
  // counts as a member, but its group has no entry, which gives the same four -1 values as having
  // no group.
  member->attributes.back()->value = u"missing";
  EXPECT_EQ(store.GetGroupRect(member), (RECT{-1, -1, -1, -1}));
  EXPECT_EQ(store.GetGroupRect(main.control(u"loner", u"Button", 0, 0, 1, 1)), (RECT{-1, -1, -1, -1}));
  // An element outside any tree has no root to look in.
  _tagXMLNode orphan;
  // Two filler attributes push "group" to index 2. Without them the element would not count as a
  // group member, and the lookup would end before the missing parent mattered.
  orphan.AddAttribute(u"a", u"a");
  orphan.AddAttribute(u"b", u"b");
  orphan.AddAttribute(u"group", u"Volume");
  EXPECT_EQ(store.GetGroupRect(&orphan), (RECT{-1, -1, -1, -1}));
}

TEST_F(HitTest, GroupsNeedAnExtraList) {
  main.control(u"a", u"Button", 0, 0, 50, 50);
  EXPECT_EQ(store.GetGroupInPoint(&layouts, {5, 5}, 0), nullptr);
  // The ungrouped control fills this very rectangle and would count as an obstacle if an extra
  // list existed. Without that list the answer is 0 before any control is considered.
  EXPECT_EQ(store.ExistGroupInRect(&layouts, nullptr, {0, 0, 50, 50}, 0), 0);
  EXPECT_EQ(store.GetGroupInPoint(&layouts, {5, 5}, 13), nullptr);
  EXPECT_EQ(store.ExistGroupInRect(&layouts, nullptr, {0, 0, 50, 50}, -1), 0);
}

TEST_F(HitTest, GroupInPointTakesFirstEntry) {
  _tagXMLNode* first = main.groupEntry(u"g1", 0, 0, 20, 20);
  _tagXMLNode* second = main.groupEntry(u"g2", 10, 10, 20, 20);
  // The two groups share x and y from 10 to 19, where the earlier entry wins. (25, 25) lies in the
  // second group only, and (30, 30) is on its excluded right and bottom edge.
  EXPECT_EQ(store.GetGroupInPoint(&layouts, {15, 15}, 0), first);
  EXPECT_EQ(store.GetGroupInPoint(&layouts, {25, 25}, 0), second);
  EXPECT_EQ(store.GetGroupInPoint(&layouts, {30, 30}, 0), nullptr);
}

// The rules differ from those of ExistImageInRect: controls are taken from the control list
// without any records in the store, containers are skipped in any case, and hidden controls do
// count.
TEST_F(HitTest, ExistGroupInRectCountsOtherGroupsAndUngroupedControls) {
  _tagXMLNode* moving = main.groupEntry(u"Volume", 0, 0, 20, 20);
  main.groupEntry(u"VOLUME", 100, 0, 20, 20);  // same name: skipped
  main.groupEntry(u"seek", 200, 0, 20, 20);
  _tagXMLNode* member = main.control(u"knob", u"Button", 0, 50, 20, 20);
  member->AddAttribute(u"group", u"Volume");
  main.control(u"box", u"frame", 50, 50, 20, 20);  // containers in any case: skipped
  main.control(u"rim", u"BORDER", 50, 80, 20, 20);
  _tagXMLNode* hidden = main.control(u"ghost", u"Button", 100, 50, 20, 20);
  hide(hidden);

  struct Case {
    RECT rect;
    std::int32_t expected;
    const char* why;
  };
  // Each rectangle meets just one group or control, so every expected value tests a single rule.
  // "seek" covers x 200 to 219, which {190, 5, 205, 10} enters from outside.
  const Case cases[] = {
      {{0, 0, 20, 20}, 0, "itself"},
      {{100, 0, 120, 20}, 0, "a group of the same name"},
      {{210, 10, 230, 30}, 1, "another group"},
      {{190, 5, 205, 10}, 1, "another group, overlapping from the left"},
      {{0, 50, 20, 70}, 0, "a group member"},
      {{55, 55, 60, 60}, 0, "frame in lower case"},
      {{55, 85, 60, 90}, 0, "border in upper case"},
      {{110, 60, 111, 61}, 1, "a hidden control counts here"},
  };
  for (const Case& c : cases) EXPECT_EQ(store.ExistGroupInRect(&layouts, moving, c.rect, 0), c.expected) << c.why;
}

// --- DisplayTransparentControlButtons ------------------------------------------

class DisplayTest : public HitTest {
 protected:
  // A dark colour, so its light and its accent are the same: 60 + 100, 70 + 100, 80 + 100 gives
  // (160, 170, 180), the value several tests below expect.
  static constexpr COLORREF kBackground = RGB(60, 70, 80);
  // Differs from every colour these tests expect to be painted, black included, so a pixel still
  // holding it was not drawn.
  static constexpr COLORREF kPreview = RGB(1, 2, 3);

  // The store paints onto the preview but takes its base colours from the clean picture, so both
  // must exist and have the same size.
  void SetUp() override {
    store.previewPictures[0] = makeImage(20, 10, kPreview);
    store.cleanPictures[0] = makeImage(20, 10, kBackground);
  }
};

TEST_F(DisplayTest, BitmapControlPaintsLightShadowAccentFromCornerColour) {
  // A dark corner colour: light (+100), shadow (-80), accent = brighter.
  setPixelAt(store.cleanPictures[0], 2, 3, RGB(10, 120, 200));
  _tagXMLNode* c = main.control(u"play", u"Button", 2, 3, 3, 2, u"play_bmp");
  // One class per pixel, row by row across the control's width of 3. The first row is 1 = light, 2
  // = shadow, 4 = accent. The second row holds 0, 3 and 7, which paint nothing.
  addRecord(store, 0, main.bitmap(u"play_bmp", 0, 0, 3, 2), {1, 2, 4, 0, 3, 7});
  store.DisplayTransparentControlButtons(main.controls());
  (void)c;

  // Each channel is clamped by itself: 10 + 100 = 110, 120 + 100 = 220, and 200 + 100 stops at
  // 255.
  const COLORREF light = RGB(110, 220, 255);
  // 10 - 80 stops at 0, 120 - 80 = 40 and 200 - 80 = 120.
  const COLORREF shadow = RGB(0, 40, 120);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 2, 3), light);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 3, 3), shadow);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 4, 3), light);  // accent of a dark colour is its light
  EXPECT_EQ(pixelAt(store.previewPictures[0], 2, 4), kPreview);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 3, 4), kPreview);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 4, 4), kPreview);
  // Nothing around it.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 1, 3), kPreview);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 5, 3), kPreview);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 2, 2), kPreview);
  // The clean picture is only read.
  EXPECT_EQ(pixelAt(store.cleanPictures[0], 3, 3), kBackground);
}

TEST_F(DisplayTest, AccentOfLightCornerIsDarker) {
  setPixelAt(store.cleanPictures[0], 0, 0, RGB(200, 210, 220));
  main.control(u"a", u"Toggle", 0, 0, 1, 1, u"a_bmp");
  addRecord(store, 0, main.bitmap(u"a_bmp", 0, 0, 1, 1), {4});
  store.DisplayTransparentControlButtons(main.controls());
  // A light base turns the accent round: 200 - 80 = 120, 210 - 80 = 130, 220 - 80 = 140.
  EXPECT_EQ(pixelAt(store.previewPictures[0], 0, 0), RGB(120, 130, 140));
}

TEST_F(DisplayTest, SpectrumUsesBlackAsBase) {
  // The name selects the black base, not the kind, and it matches in capitals. With the clean
  // picture's colour as base, the first pixel would be (160, 170, 180) instead of (100, 100, 100).
  main.control(u"SPECTRUM", u"Button", 0, 0, 2, 1, u"s_bmp");
  addRecord(store, 0, main.bitmap(u"s_bmp", 0, 0, 2, 1), {1, 2});
  store.DisplayTransparentControlButtons(main.controls());
  EXPECT_EQ(pixelAt(store.previewPictures[0], 0, 0), RGB(100, 100, 100));
  EXPECT_EQ(pixelAt(store.previewPictures[0], 1, 0), RGB(0, 0, 0));
}

TEST_F(DisplayTest, OutlineKindsHiddenAndContainers) {
  // Static at (5,3) 3x2: closed outline from (4,2) to (8,5) in AutoColorConvert
  // of the corner colour (dark: +100).
  setPixelAt(store.cleanPictures[0], 5, 3, RGB(0, 0, 50));
  // An outline kind needs neither a bitmap nor a record. The ring lies around the control: left 5
  // - 1 = 4, top 3 - 1 = 2, right 5 + 3 = 8, bottom 3 + 2 = 5.
  main.control(u"title", u"static", 5, 3, 3, 2);
  _tagXMLNode* hiddenSlider = main.control(u"vol", u"Slider", 12, 3, 3, 2);
  hide(hiddenSlider);
  _tagXMLNode* hiddenButton = main.control(u"stop", u"Button", 12, 7, 2, 2, u"stop_bmp");
  hide(hiddenButton);
  main.control(u"win", u"frame", 0, 0, 20, 10, u"win_bmp");
  addRecord(store, 0, main.bitmap(u"stop_bmp", 0, 0, 2, 2), {1, 1, 1, 1});
  // 20 * 10 light classes would cover the whole preview if the frame were drawn, so a container
  // slipping through fails at nearly every pixel. Its lower-case kind shows that drawing ignores
  // case here, unlike the hit test.
  addRecord(store, 0, main.bitmap(u"win_bmp", 0, 0, 20, 10), std::vector<std::int32_t>(200, 1));
  store.DisplayTransparentControlButtons(main.controls());

  const CImage& p = store.previewPictures[0];
  const COLORREF line = RGB(100, 100, 150);
  int drawn = 0;
  for (std::int32_t y = 0; y < 10; ++y) {
    for (std::int32_t x = 0; x < 20; ++x) {
      const bool onOutline = (x >= 4 && x <= 8 && y >= 2 && y <= 5) && (x == 4 || x == 8 || y == 2 || y == 5);
      if (onOutline) {
        EXPECT_EQ(pixelAt(p, x, y), line) << x << "," << y;
        ++drawn;
      } else {
        EXPECT_EQ(pixelAt(p, x, y), kPreview) << x << "," << y;
      }
    }
  }
  // The ring is 5 wide and 4 high: two rows of 5 plus two columns of 2 between them make 14. This
  // guards the loop's own condition, which could otherwise match too few pixels unnoticed.
  EXPECT_EQ(drawn, 14);
}

TEST_F(DisplayTest, RectangleLargerThanClassArrayKeepsTheRest) {
  // 4x2 rectangle but only 5 classes: pixel (1, 1) and on have no class.
  main.control(u"wide", u"Button", 0, 0, 4, 2, u"w_bmp");
  // The classes are indexed with the control's width, not the entry's: pixel (0, 1) is 1 * 4 + 0 =
  // 4, the last valid index. Pixels (1, 1) to (3, 1) would need 5 to 7, so the array's length has
  // to bound the drawing as well as the rectangle does.
  addRecord(store, 0, main.bitmap(u"w_bmp", 0, 0, 1, 5), {1, 1, 1, 1, 1});
  store.DisplayTransparentControlButtons(main.controls());
  const COLORREF light = RGB(160, 170, 180);
  const CImage& p = store.previewPictures[0];
  for (std::int32_t x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(p, x, 0), light) << x;
  EXPECT_EQ(pixelAt(p, 0, 1), light);
  for (std::int32_t x = 1; x < 4; ++x) EXPECT_EQ(pixelAt(p, x, 1), kPreview) << x;
}

TEST_F(DisplayTest, HostilePositionsDrawOnlyInsideThePicture) {
  // Partly off the top-left: the visible pixels take the classes of their
  // place in the control (index j * 4 + i).
  main.control(u"corner", u"Button", -2, -1, 4, 2, u"c_bmp");
  // Only columns 2 and 3 of row 1 fall inside the picture. Pixel (0, 0) takes index 1 * 4 + 2 = 6,
  // class 1, and pixel (1, 0) takes index 7, class 2. Restarting the index at the visible part
  // would read zeros and paint nothing.
  addRecord(store, 0, main.bitmap(u"c_bmp", 0, 0, 4, 2), {0, 0, 0, 0, 0, 0, 1, 2});
  // Enormous, negative, inverted and far-away rectangles of every drawn kind.
  const std::int32_t extremes[][4] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-5, -5, -100, -100},
      {1000, 1000, 10, 10},
      {18, 8, 1000000, 1000000},
      {INT_MIN, 0, -1, 5},
  };
  int n = 0;
  for (const auto& e : extremes) {
    for (const char16_t* kind : {u"Button", u"Static", u"Custom"}) {
      // The running number gives every control a bitmap name of its own, so each one is matched
      // with its own record.
      const std::u16string name = u"h" + formatDecimal(n++);
      main.control(name, kind, e[0], e[1], e[2], e[3], name + u"_bmp");
      addRecord(store, 0, main.bitmap(name + u"_bmp", 0, 0, 2, 2), {4, 4, 4, 4});
    }
  }
  store.DisplayTransparentControlButtons(main.controls());
  const CImage& p = store.previewPictures[0];
  // Its corner lies outside the clean picture, whose pixel read gives black.
  EXPECT_EQ(pixelAt(p, 0, 0), RGB(100, 100, 100));
  EXPECT_EQ(pixelAt(p, 1, 0), RGB(0, 0, 0));
  // The {18, 8} button is a million wide: only its first row has classes.
  // Its outline kinds draw the ring's top and left lines inside the picture.
  const COLORREF accent = RGB(160, 170, 180);
  // The button at (18, 8) uses index 1 for this pixel. Its next row starts at index 1000000, far
  // beyond the four classes, which is why (19, 9) below stays untouched.
  EXPECT_EQ(pixelAt(p, 19, 8), accent);
  EXPECT_EQ(pixelAt(p, 19, 9), kPreview);
  // The ring starts one pixel outside the control at (17, 7), so its left line runs down x = 17
  // and its top line along y = 7. The right and bottom lines fall outside the picture.
  EXPECT_EQ(pixelAt(p, 17, 9), accent);
  EXPECT_EQ(pixelAt(p, 19, 7), accent);
}

TEST_F(DisplayTest, NoPictureOrNoListDrawsNothing) {
  main.control(u"a", u"Button", 0, 0, 2, 2, u"a_bmp");
  addRecord(store, 0, main.bitmap(u"a_bmp", 0, 0, 2, 2), {1, 1, 1, 1});
  // The record for the control is in place, so only the null control list keeps the preview
  // unchanged.
  store.DisplayTransparentControlButtons(nullptr);
  EXPECT_EQ(pixelAt(store.previewPictures[0], 0, 0), kPreview);
  // A destroyed preview must be left as it is: the call may neither draw on it nor create a new
  // one.
  store.previewPictures[0].Destroy();
  store.DisplayTransparentControlButtons(main.controls());
  EXPECT_TRUE(store.previewPictures[0].IsNull());
}

// --- DisplayTransparentEqualizerButtons ---------------------------------------

class EqualizerDisplayTest : public HitTest {
 protected:
  // Fills root 1, the equalizer's, while the inherited `main` fills root 0. The tests below add
  // their records to list 1 to match.
  LayoutBuilder eq{layouts.layoutRoots[1]};
  void SetUp() override {
    // Grey 100 darkened by class 2 gives 100 - 80 = 20, which happens to equal the clean picture's
    // grey. An expected (20, 20, 20) below is that shadow and not a copy of the clean picture.
    store.previewPictures[1] = makeImage(12, 8, RGB(100, 100, 100));
    store.cleanPictures[1] = makeImage(12, 8, RGB(20, 20, 20));
    store.imageContents.resize(2);
  }
};

TEST_F(EqualizerDisplayTest, ShadesOwnPixelsAndTakesAccentBeforeEachControl) {
  CImage& p = store.previewPictures[1];
  setPixelAt(p, 1, 0, RGB(10, 200, 250));
  // First control: (0,0) accent of grey 100 = +100 -> 200; (1,0) light of its own colour.
  eq.control(u"a", u"Button", 0, 0, 2, 1, u"a_bmp");
  addRecord(store, 1, eq.bitmap(u"a_bmp", 0, 0, 2, 1), {4, 1});
  // Second control: accent now taken from (0,0) = 200 -> darker 120.
  // Hidden, yet drawn: the equalizer draws hidden bitmap controls.
  _tagXMLNode* b = eq.control(u"b", u"Button", 3, 0, 2, 1, u"b_bmp");
  hide(b);
  // This control's own corner is grey 100, whose accent would be 200. The expected 120 at (3, 0)
  // proves that the accent comes from the preview's pixel (0, 0), which the first control has just
  // painted. The order of the controls therefore changes the result.
  addRecord(store, 1, eq.bitmap(u"b_bmp", 0, 0, 2, 1), {4, 2});
  // Lower-case custom is a bitmap kind here; "Custom" is skipped.
  eq.control(u"c", u"custom", 6, 0, 1, 1, u"c_bmp");
  // It names the same bitmap as the control before it, so classes exist for it too. If it were
  // drawn, (8, 0) would drop from 100 to 20.
  eq.control(u"d", u"Custom", 8, 0, 1, 1, u"c_bmp");
  addRecord(store, 1, eq.bitmap(u"c_bmp", 0, 0, 1, 1), {2});
  store.DisplayTransparentEqualizerButtons(eq.controls());

  EXPECT_EQ(pixelAt(p, 0, 0), RGB(200, 200, 200));
  // Light is added to the pixel's own preview colour: 10 + 100 = 110, while 200 + 100 and 250 +
  // 100 both stop at 255.
  EXPECT_EQ(pixelAt(p, 1, 0), RGB(110, 255, 255));
  EXPECT_EQ(pixelAt(p, 3, 0), RGB(120, 120, 120));
  EXPECT_EQ(pixelAt(p, 4, 0), RGB(20, 20, 20));
  EXPECT_EQ(pixelAt(p, 6, 0), RGB(20, 20, 20));
  EXPECT_EQ(pixelAt(p, 8, 0), RGB(100, 100, 100));
  // The main window's preview is never touched.
  EXPECT_TRUE(store.previewPictures[0].IsNull());
}

TEST_F(EqualizerDisplayTest, OutlineIsOnePixelNarrowerAndLower) {
  // Slider at (3,2) 4x3: outline rectangle (3,2)-(6,4), closed ring from (2,1)
  // to (6,4), in AutoColorConvert of the clean colour at (3,2).
  setPixelAt(store.cleanPictures[1], 3, 2, RGB(200, 200, 200));
  // Right is 3 + 4 - 1 = 6 and bottom 2 + 3 - 1 = 4, where the main window's rule would give 7 and
  // 5. The base of 200 is light, so the line is 200 - 80 = 120.
  eq.control(u"band", u"SLIDER", 3, 2, 4, 3);
  _tagXMLNode* hidden = eq.control(u"h", u"Static", 8, 2, 2, 2);
  // Hiding does work for outline kinds, although hidden bitmap controls are still drawn in this
  // window.
  hide(hidden);
  eq.control(u"f", u"Frame", 0, 0, 12, 8, u"f_bmp");
  addRecord(store, 1, eq.bitmap(u"f_bmp", 0, 0, 12, 8), std::vector<std::int32_t>(96, 1));
  store.DisplayTransparentEqualizerButtons(eq.controls());

  const CImage& p = store.previewPictures[1];
  for (std::int32_t y = 0; y < 8; ++y) {
    for (std::int32_t x = 0; x < 12; ++x) {
      const bool ring = x >= 2 && x <= 6 && y >= 1 && y <= 4 && (x == 2 || x == 6 || y == 1 || y == 4);
      EXPECT_EQ(pixelAt(p, x, y), ring ? RGB(120, 120, 120) : RGB(100, 100, 100)) << x << "," << y;
    }
  }
}

TEST_F(EqualizerDisplayTest, HostilePositionsStayInside) {
  const std::int32_t extremes[][4] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {-3, -3, 5, 5}, {11, 7, 50, 50}};
  int n = 0;
  for (const auto& e : extremes) {
    for (const char16_t* kind : {u"Button", u"Slider"}) {
      const std::u16string name = u"e" + formatDecimal(n++);
      eq.control(name, kind, e[0], e[1], e[2], e[3], name + u"_bmp");
      // 25 classes fill the 5 x 5 control. At (-3, -3), preview pixel (0, 0) takes index 3 * 5 + 3
      // = 18, so the visible corner does have classes.
      addRecord(store, 1, eq.bitmap(name + u"_bmp", 0, 0, 5, 5), std::vector<std::int32_t>(25, 2));
    }
  }
  store.DisplayTransparentEqualizerButtons(eq.controls());
  // (-3,-3) 5x5 darkens (0..1, 0..1), its slider's ring then runs through
  // row and column 1; (11,7) darkens the last pixel.
  EXPECT_EQ(pixelAt(store.previewPictures[1], 0, 0), RGB(20, 20, 20));
  // The button darkens this pixel to 20 first. Then the slider's ring, ending at -3 + 5 - 1 = 1,
  // paints over it with black + 100, because its corner lies outside the clean picture. The 100 is
  // thus a drawn colour that equals the original grey.
  EXPECT_EQ(pixelAt(store.previewPictures[1], 1, 1), RGB(100, 100, 100));
  // The slider at (11, 7) has its ring start at (10, 6), so it passes beside this pixel and leaves
  // the button's shadow in place.
  EXPECT_EQ(pixelAt(store.previewPictures[1], 11, 7), RGB(20, 20, 20));
}

}  // namespace
