// The schema header every reader of a layout goes through: what a missing or
// damaged value reads as, when a control is hidden, and that writes never
// grow an entry.

#include "engine/layout/layout_schema.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "layout_testing.h"

namespace {

using namespace layout_testing;
using Values = std::vector<std::u16string>;

// A bitmap group, a window entry and one control, as small as the schema
// allows.
constexpr std::u16string_view kLayout =
    u"<Skin><Bitmaps><Group><b name=\"a\" x=\"1\" y=\"2\" w=\"3\" h=\"4\"/></Group></Bitmaps>"
    u"<Controls><c name=\"Window\"><pos l=\"0\" t=\"0\" w=\"275\" h=\"116\"/></c>"
    u"<c name=\"Play\" kind=\"Button\"><pos l=\"5\" t=\"6\" w=\"7\" h=\"8\"/></c></Controls></Skin>";

TEST(LayoutSchema, FindsTheListsByPositionAndNullWhereTheyAreMissing) {
  _tagXMLNode root;
  parseInto(root, kLayout);
  EXPECT_EQ(layout_schema::bitmapGroup(root), at(&root, {0, 0}));
  EXPECT_EQ(layout_schema::controlList(root), at(&root, {1}));
  EXPECT_EQ(layout_schema::extraList(root), nullptr);
  EXPECT_EQ(layout_schema::windowPosition(root), at(&root, {1, 0, 0}));
  EXPECT_EQ(layout_schema::positionEntry(at(&root, {1, 1})), at(&root, {1, 1, 0}));

  const _tagXMLNode empty;
  EXPECT_EQ(layout_schema::bitmapGroup(empty), nullptr);
  EXPECT_EQ(layout_schema::windowPosition(empty), nullptr);
  EXPECT_EQ(layout_schema::positionEntry(static_cast<const _tagXMLNode*>(nullptr)), nullptr);
}

TEST(LayoutSchema, ReadsMissingAttributesAsZeroOrNothing) {
  _tagXMLNode root;
  parseInto(root, u"<S><e a=\"12\" b=\"x\" c=\" -7z\" d=\"99999999999\"/></S>");
  const _tagXMLNode* e = at(&root, {0});
  struct Case {
    std::size_t index;
    std::int32_t value;
    std::optional<std::int32_t> ifPresent;
  };
  const Case cases[] = {
      {0, 12, 12},  //
      {1, 0, 0},    // no digits reads 0...
      {2, -7, -7},  // leading blanks, trailing text
      {3, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()},  // saturated
      {4, 0, std::nullopt},  // ...as does a missing one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(layout_schema::intAttribute(e, c.index), c.value);
    EXPECT_EQ(layout_schema::intAttributeIfPresent(*e, c.index), c.ifPresent);
  }
  EXPECT_EQ(layout_schema::intAttribute(nullptr, 0), 0);
  EXPECT_EQ(layout_schema::textAttribute(e, 1), u"x");
  EXPECT_EQ(layout_schema::textAttribute(e, 9), u"");
  EXPECT_EQ(layout_schema::textAttribute(nullptr, 0), u"");
}

TEST(LayoutSchema, OnlyAFifthAttributeFalseHidesAControl) {
  struct Case {
    std::u16string_view position;
    bool hidden;
  };
  const Case cases[] = {
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\" v=\"false\"/>", true},               //
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\" v=\"FALSE\"/>", true},               // any case
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\" v=\"true\"/>", false},               //
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\" v=\"false \"/>", false},             // exactly the word
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\" v=\"false\" x=\"false\"/>", false},  // six attributes show it
      {u"<p l=\"0\" t=\"0\" w=\"1\" h=\"1\"/>", false},                          //
      {u"<p l=\"false\"/>", false},                                              // "false" in another place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position.begin(), c.position.end()));
    _tagXMLNode root;
    parseInto(root, std::u16string(u"<S>") + std::u16string(c.position) + u"</S>");
    EXPECT_EQ(layout_schema::isHiddenPosition(at(&root, {0})), c.hidden);
  }
  EXPECT_FALSE(layout_schema::isHiddenPosition(nullptr));
}

TEST(LayoutSchema, WritesKeepTheNumberOfAttributes) {
  _tagXMLNode root;
  parseInto(root, u"<S><e a=\"-10\" b=\"010\" c=\"2147483647\"/></S>");
  _tagXMLNode* e = at(&root, {0});
  layout_schema::setIntAttribute(e, 5, 1);      // beyond the last: nothing written
  layout_schema::setTextAttribute(e, 3, u"x");  // nor here
  layout_schema::addToAttribute(*e, 7, 1);      // nor here
  layout_schema::resolveAttribute(*e, 4, 100);  // nor here
  EXPECT_EQ(values(e), (Values{u"-10", u"010", u"2147483647"}));

  layout_schema::resolveAttribute(*e, 0, 100);  // negative: measured from the far edge
  layout_schema::resolveAttribute(*e, 1, 100);  // positive: its text stays
  layout_schema::addToAttribute(*e, 2, 1);      // saturates
  EXPECT_EQ(values(e), (Values{u"90", u"010", u"2147483647"}));

  layout_schema::setIntAttribute(e, 0, std::int64_t{-1} << 40);
  layout_schema::setTextAttribute(e, 1, u"name");
  EXPECT_EQ(values(e), (Values{u"-2147483648", u"name", u"2147483647"}));
  layout_schema::setIntAttribute(nullptr, 0, 1);  // a missing entry is no fault
}

TEST(LayoutSchema, FindsTheColourAttributeOnlyLast) {
  _tagXMLNode root;
  parseInto(root, u"<S><a n=\"x\" color=\"ff0000\"/><b Color=\"ff0000\" n=\"x\"/><c/></S>");
  ASSERT_NE(layout_schema::colourAttribute(at(&root, {0})), nullptr);
  EXPECT_EQ(layout_schema::colourAttribute(at(&root, {0}))->value, u"ff0000");
  EXPECT_EQ(layout_schema::colourAttribute(at(&root, {1})), nullptr);  // not the last attribute
  EXPECT_EQ(layout_schema::colourAttribute(at(&root, {2})), nullptr);
  EXPECT_EQ(layout_schema::colourAttribute(nullptr), nullptr);
}

}  // namespace
