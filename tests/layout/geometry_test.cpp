#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "layout_testing.h"

namespace {

using namespace layout_testing;
using Values = std::vector<std::u16string>;

// One bitmap entry, a window entry, one control and an extra list, each with
// negative values and with values written in a form "%d" would not write.
constexpr std::u16string_view kRelativeLayout =
    u"<Skin><Bitmaps><Group>"
    u"<b name=\"a\" x=\"10\" y=\"-30\" w=\"-1\" h=\"5\"/>"
    u"</Group></Bitmaps><Controls>"
    u"<c name=\"Window\" kind=\"Static\"><pos l=\"0\" t=\"0\" w=\"275\" h=\"116\"/></c>"
    u"<c name=\"Play\" kind=\"Button\"><pos l=\"-20\" t=\"010\" w=\"-0\" h=\"-100\"/></c>"
    u"</Controls><Extra>"
    u"<c name=\"More\" kind=\"Button\"><pos l=\"-1\" t=\"-2\" w=\"+3\" h=\"-4\"/></c>"
    u"</Extra></Skin>";

// Expected values for a window 300 wide and 100 high. A negative number gets the window size of
// its axis added: y is -30 + 100 = 70 and w is -1 + 300 = 299. The values 10 and 5 are not
// negative and stay.
const Values kBitmapBefore{u"a", u"10", u"-30", u"-1", u"5"};
const Values kBitmapAfter{u"a", u"10", u"70", u"299", u"5"};
// "010" and "-0" do not read as negative numbers, so their text must come through untouched
// instead of being written anew as "10" and "0". The others resolve to -20 + 300 = 280 and -100 +
// 100 = 0, so a result of exactly zero is valid.
const Values kControlBefore{u"-20", u"010", u"-0", u"-100"};
const Values kControlAfter{u"280", u"010", u"-0", u"0"};
// Resolved in every mode: -1 + 300 = 299, -2 + 100 = 98 and -4 + 100 = 96, while "+3" keeps its
// plus sign.
const Values kExtraBefore{u"-1", u"-2", u"+3", u"-4"};
const Values kExtraAfter{u"299", u"98", u"+3", u"96"};

TEST(ConvertNegativeSize, EachModeResolvesItsPartsAndKeepsTheTextOfOthers) {
  struct Case {
    std::int32_t mode;
    const Values& bitmap;
    const Values& control;
  };
  // Mode 0 resolves the bitmap list and the controls, 1 only the bitmap list, 2 only the controls.
  // The value -1 stands beside 3 to show that negative modes fall into the same remaining case.
  const Case cases[] = {
      {0, kBitmapAfter, kControlAfter},    {1, kBitmapAfter, kControlBefore},
      {2, kBitmapBefore, kControlAfter},   {3, kBitmapBefore, kControlBefore},  // any other mode: the extra list only
      {-1, kBitmapBefore, kControlBefore},
  };
  // Each case parses the text into a new object, because the conversion overwrites the values and
  // a second run would find nothing negative left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CSkinpress s;
    parseInto(s.layoutRoots[2], kRelativeLayout);
    s.ConvertNegativeSize(2, 300, 100, c.mode);
    EXPECT_EQ(values(at(&s.layoutRoots[2], {0, 0, 0})), c.bitmap);
    EXPECT_EQ(values(at(&s.layoutRoots[2], {1, 1, 0})), c.control);
    EXPECT_EQ(values(at(&s.layoutRoots[2], {2, 0, 0})), kExtraAfter);
  }
}

// With a window width of -2147483648, x and w would fall below the 32-bit range and stay at its
// lower end. The y text is itself too small for 32 bits, so it reads as -2147483648 before the
// height is added, giving -2147483548. The plain sum -5 + 100 = 95 shows that ordinary values are
// unaffected.
TEST(ConvertNegativeSize, SumsSaturateInsteadOfOverflowing) {
  CSkinpress s;
  parseInto(s.layoutRoots[0],
            u"<S><B><G><b n=\"a\" x=\"-2147483648\" y=\"-99999999999\" w=\"-1\" h=\"-5\"/></G></B></S>");
  s.ConvertNegativeSize(0, std::numeric_limits<std::int32_t>::min(), 100, 1);
  EXPECT_EQ(values(at(&s.layoutRoots[0], {0, 0, 0})),
            (Values{u"a", u"-2147483648", u"-2147483548", u"-2147483648", u"95"}));
}

TEST(ConvertNegativeSize, WindowIndexOutsideTheSetChangesNothing) {
  // Every window holds negative values, so that a call that reached any of
  // them (or read past the set) would show.
  CSkinpress s;
  std::vector<std::u16string> before;
  for (_tagXMLNode& root : s.layoutRoots) {
    parseInto(root, kRelativeLayout);
    before.push_back(CSkinpress::MakeXmlString(&root));
  }
  for (const std::int32_t window : {13, -1, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(window);
    s.ConvertNegativeSize(window, 300, 100, 0);
    s.ApplyHeight(window, 200);
    for (std::size_t i = 0; i < std::size(s.layoutRoots); ++i) {
      EXPECT_EQ(CSkinpress::MakeXmlString(&s.layoutRoots[i]), before[i]) << "window " << i;
    }
  }
}

// This overload takes no size and reads it from the layout's window entry, here 275 by 116: y is
// -30 + 116 = 86, w is -1 + 275 = 274, l is -20 + 275 = 255 and h is -100 + 116 = 16.
TEST(ConvertNegativeSizeOfATemplate, MeasuresAgainstTheWindowEntryReadFirst) {
  _tagXMLNode root;
  parseInto(root, kRelativeLayout);
  ConvertNegativeSize(&root);
  EXPECT_EQ(values(at(&root, {0, 0, 0})), (Values{u"a", u"10", u"86", u"274", u"5"}));
  EXPECT_EQ(values(at(&root, {1, 1, 0})), (Values{u"255", u"010", u"-0", u"16"}));
  EXPECT_EQ(values(at(&root, {2, 0, 0})), kExtraBefore);  // the extra list is not touched
}

// The size is read once, before any value changes. The window's own width therefore becomes -300 +
// -300 = -600, while the bitmap's x still uses the old width: -5 + -300 = -305. Reading the width
// again after the window was converted would give -605.
TEST(ConvertNegativeSizeOfATemplate, NegativeWindowSizeResolvesAgainstItself) {
  _tagXMLNode root;
  parseInto(root,
            u"<S><B><G><b n=\"a\" x=\"-5\" y=\"1\" w=\"1\" h=\"1\"/></G></B><C>"
            u"<c name=\"Window\"><pos l=\"0\" t=\"0\" w=\"-300\" h=\"100\"/></c></C></S>");
  ConvertNegativeSize(&root);
  EXPECT_EQ(values(at(&root, {1, 0, 0})), (Values{u"0", u"0", u"-600", u"100"}));
  EXPECT_EQ(values(at(&root, {0, 0, 0})), (Values{u"a", u"-305", u"1", u"1", u"1"}));
}

// Both width and height must be readable before any value is changed. The third text has a width
// but no height, and even the x value, which needs only the width, stays as it is.
TEST(ConvertNegativeSizeOfATemplate, WithoutAWindowSizeNothingChanges) {
  const std::u16string_view texts[] = {
      u"<S><B><G><b n=\"a\" x=\"-5\"/></G></B></S>",                                              // no control list
      u"<S><B><G><b n=\"a\" x=\"-5\"/></G></B><C><c name=\"Window\"/></C></S>",                   // no position entry
      u"<S><B><G><b n=\"a\" x=\"-5\"/></G></B><C><c><pos l=\"0\" t=\"0\" w=\"3\"/></c></C></S>",  // no height
  };
  for (std::u16string_view text : texts) {
    _tagXMLNode root;
    parseInto(root, text);
    ConvertNegativeSize(&root);
    EXPECT_EQ(values(at(&root, {0, 0, 0})), (Values{u"a", u"-5"}));
  }
  ConvertNegativeSize(nullptr);
}

TEST(ConvertNegativeSize, DamagedTreesAreSkippedWhereTheyLackParts) {
  // An empty root, an empty bitmap list, a control without a position entry,
  // entries with too few attributes: what is there is resolved, the rest skipped.
  CSkinpress s;
  parseInto(s.layoutRoots[1],
            u"<S><B/><C><c name=\"x\"/><c name=\"y\"><pos l=\"-1\"/></c><c><pos/></c></C><E><e/><e><p t=\"-1\" "
            u"l=\"-1\"/></e></E></S>");
  parseInto(s.layoutRoots[3], u"<S><B><G><b/><b n=\"a\" x=\"-1\"/></G></B></S>");
  // The trees are not parsed again between modes. Once -1 has become 299 it is no longer negative,
  // so the later passes leave it alone and the checks after the loop hold whatever the order of
  // modes.
  for (int mode = 0; mode < 4; ++mode) {
    s.ConvertNegativeSize(0, 300, 100, mode);  // empty root
    s.ConvertNegativeSize(1, 300, 100, mode);
    s.ConvertNegativeSize(3, 300, 100, mode);
  }
  EXPECT_EQ(values(at(&s.layoutRoots[1], {1, 1, 0})), Values{u"299"});
  // The attributes are written t first, then l, yet the first becomes 299 and the second 99: the
  // axis follows from the place in the list, not from the attribute's name.
  EXPECT_EQ(values(at(&s.layoutRoots[1], {2, 1, 0})), (Values{u"299", u"99"}));
  EXPECT_EQ(values(at(&s.layoutRoots[3], {0, 0, 1})), (Values{u"a", u"299"}));
}

TEST(ApplyHeight, ShiftsFromTheTenthOrEighteenthEntryByHeightPlusTwo) {
  struct Case {
    std::int32_t index;
    int entries;
    std::size_t first;  // first shifted entry; entries at or past `entries` means none
  };
  // Root 3 shifts from index 9 and root 2 from index 17; the other roots never shift, which 99
  // expresses. The cases with 9 and 17 entries end just before the first index to shift, so
  // nothing may change and no missing child may be touched.
  const Case cases[] = {
      {3, 9, 9}, {3, 12, 9}, {2, 17, 17}, {2, 20, 17}, {1, 20, 99}, {0, 20, 99}, {4, 20, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << ", " << c.entries << " entries");
    CSkinpress s;
    parseInto(s.layoutRoots[c.index], layoutWithEntries(c.entries));
    s.ApplyHeight(c.index, 200);
    const _tagXMLNode* group = at(&s.layoutRoots[c.index], {0, 0});
    for (int i = 0; i < c.entries; ++i) {
      // The helper's entries are expected to start at y = index * 10. For a height of 200, entry 9
      // of root 3 goes from 90 to 90 + 200 + 2 = 292.
      const int expected = i * 10 + (static_cast<std::size_t>(i) >= c.first ? 202 : 0);
      EXPECT_EQ(*group->childAt(i)->attributeValueAt(2), formatDecimal(expected)) << i;
    }
  }
}

TEST(ApplyHeight, RewritesEveryShiftedValueAndSaturates) {
  CSkinpress s;
  std::u16string text = u"<S><B><G>";
  // Nine fillers put the entries of interest at index 9 and later, where root 3 starts to shift.
  for (int i = 0; i < 9; ++i) text += u"<b n=\"b\" x=\"0\" y=\"0\"/>";
  text += u"<b n=\"b\" x=\"0\" y=\"007\"/><b n=\"b\" x=\"0\" y=\"2147483600\"/><b n=\"b\" x=\"0\"/><b/>";
  text += u"<b n=\"b\" x=\"0\" y=\"zz\"/></G></B></S>";
  parseInto(s.layoutRoots[3], text);
  s.ApplyHeight(3, 200);
  const _tagXMLNode* group = at(&s.layoutRoots[3], {0, 0});
  // "007" reads as 7 and is written as plain decimal, 7 + 202 = 209, so leading zeros are lost
  // here, unlike in the conversion of negative sizes.
  EXPECT_EQ(*group->childAt(9)->attributeValueAt(2), u"209");
  EXPECT_EQ(*group->childAt(10)->attributeValueAt(2), u"2147483647");
  EXPECT_EQ(group->childAt(11)->attributeCount(), 2u);  // no y value: skipped
  EXPECT_EQ(group->childAt(12)->attributeCount(), 0u);
  EXPECT_EQ(*group->childAt(13)->attributeValueAt(2), u"202");  // no number reads as 0
}

// The project tree as MakeSkinMakerConfigXml leaves it: bitmap list, control
// list, SkinData.
void projectWithControls(CSkinpress& s, std::u16string_view controls) {
  // The control list has to be the root's second child, since the tests below reach controls
  // through {1, i}.
  parseInto(s.projectRoot, std::u16string(u"<Skin><Bitmaps/><Controls>") + std::u16string(controls) +
                               u"</Controls><SkinData/></Skin>");
}

// Names match without regard to case, so "play" finds both "Play" and "PLAY", and the search goes
// on after the first hit. The rectangle holds edges while the node stores sizes: 110 - 10 = 100
// wide and 70 - 20 = 50 high.
TEST(SetTemplatePostion, AddsTheSecondPositionToEveryMatchingControl) {
  CSkinpress s;
  projectWithControls(s,
                      u"<c name=\"Play\" kind=\"Button\"><pos/></c>"
                      u"<c name=\"Stop\" kind=\"Button\"><pos/></c>"
                      u"<c name=\"PLAY\" kind=\"Button\"><pos/></c>");
  s.SetTemplatePostion(u"play", RECT{10, 20, 110, 70});
  for (std::size_t i : {0u, 2u}) {
    const _tagXMLNode* second = at(&s.projectRoot, {1, i, 1});
    ASSERT_NE(second, nullptr) << i;
    EXPECT_EQ(second->name, u"position2");
    EXPECT_EQ(names(second), (Values{u"left", u"top", u"width", u"height"}));
    EXPECT_EQ(values(second), (Values{u"10", u"20", u"100", u"50"}));
  }
  EXPECT_EQ(at(&s.projectRoot, {1, 1})->childCount(), 1u);
}

// The new node goes to the end of the children, but the four values go to the child at index 1,
// behind the attributes it already has. They are left 1, top 2, width 4 - 1 = 3 and height 8 - 2 =
// 6.
TEST(SetTemplatePostion, AnEntryWithMoreChildrenGetsTheAttributesOnItsSecondChild) {
  CSkinpress s;
  projectWithControls(s, u"<c name=\"Play\" kind=\"Button\"><pos/><state bitmap=\"p\"/></c>");
  s.SetTemplatePostion(u"Play", RECT{1, 2, 4, 8});
  const _tagXMLNode* control = at(&s.projectRoot, {1, 0});
  ASSERT_EQ(control->childCount(), 3u);
  EXPECT_EQ(values(control->childAt(1)), (Values{u"p", u"1", u"2", u"3", u"6"}));
  EXPECT_EQ(control->childAt(2)->name, u"position2");
  EXPECT_EQ(control->childAt(2)->attributeCount(), 0u);
}

TEST(SetTemplatePostion, UnmatchedOrDamagedTreesChangeNothingHarmful) {
  CSkinpress s;
  s.SetTemplatePostion(u"Play", RECT{0, 0, 1, 1});  // empty project tree
  projectWithControls(s, u"<c name=\"Play\"/><c/><c name=\"Stop\"><pos/></c>");
  s.SetTemplatePostion(u"Missing", RECT{0, 0, 1, 1});
  EXPECT_EQ(at(&s.projectRoot, {1, 2})->childCount(), 1u);
  // Without any child there is no second child: "position2" is added bare.
  s.SetTemplatePostion(u"Play", RECT{0, 0, 1, 1});
  ASSERT_EQ(at(&s.projectRoot, {1, 0})->childCount(), 1u);
  EXPECT_EQ(at(&s.projectRoot, {1, 0, 0})->attributeCount(), 0u);
  // Width and height of extreme rectangles saturate.
  s.SetTemplatePostion(u"Stop",
                       RECT{std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max(), 0});
  EXPECT_EQ(values(at(&s.projectRoot, {1, 2, 1})), (Values{u"-2147483648", u"0", u"2147483647", u"0"}));
}

// The kind is read from attribute 1. The fourth control has "Static" as its name only and the last
// has no attributes, so neither may count as a static control.
constexpr std::u16string_view kOutlineControls =
    u"<Controls>"
    u"<c name=\"Title\" kind=\"Static\"><pos/></c>"
    u"<c name=\"Volume\" kind=\"slider\" Color=\"ffffff\"/>"
    u"<c name=\"Play\" kind=\"Button\"/>"
    u"<c name=\"Static\"/>"  // attribute 0 only: no kind
    u"<c/>"
    u"</Controls>";

// The attribute is appended with the value "false" to static and slider controls and to no others.
// Comparing the whole serialized list afterwards also catches a change in the order of attributes
// or in a control that should have been left alone.
TEST(OutlineAttribute, AddThenRemoveRestoresTheControlList) {
  CSkinpress s;
  _tagXMLNode list;
  parseInto(list, kOutlineControls);
  const std::u16string before = CSkinpress::MakeXmlString(&list);
  s.AddOutlineAttr(&list);
  EXPECT_EQ(names(list.childAt(0)), (Values{u"name", u"kind", u"drawOutline"}));
  EXPECT_EQ(values(list.childAt(1)), (Values{u"Volume", u"slider", u"ffffff", u"false"}));
  EXPECT_EQ(list.childAt(2)->attributeCount(), 2u);
  EXPECT_EQ(list.childAt(3)->attributeCount(), 1u);
  s.RemoveOutlineAttr(&list);
  EXPECT_EQ(CSkinpress::MakeXmlString(&list), before);
  s.AddOutlineAttr(nullptr);
  s.RemoveOutlineAttr(nullptr);
}

// The two copies stand next to each other on purpose: a loop that steps forward after removing one
// would skip the second. The x attribute behind them must survive.
TEST(OutlineAttribute, RemoveTakesEveryCopyInAnyCaseFromStaticAndSliderOnly) {
  CSkinpress s;
  _tagXMLNode list;
  parseInto(list,
            u"<Controls><c name=\"V\" kind=\"SLIDER\" drawOutline=\"true\" DRAWOUTLINE=\"false\" x=\"1\"/>"
            u"<c name=\"P\" kind=\"Button\" drawOutline=\"true\"/></Controls>");
  s.RemoveOutlineAttr(&list);
  EXPECT_EQ(names(list.childAt(0)), (Values{u"name", u"kind", u"x"}));
  EXPECT_EQ(names(list.childAt(1)), (Values{u"name", u"kind", u"drawOutline"}));
}

}  // namespace
