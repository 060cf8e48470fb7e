/*
 * Checks how the skin settings travel between a SkinData record and the project XML.
 * MakeSkinMakerConfigXml copies layoutRoots[0] into projectRoot and appends a SkinData element,
 * whose exact text and item order the first tests fix. The round trip then saves that tree with
 * WriteXmlFile and loads it through ReadSkinDataFile, while other tests feed hand-written trees to
 * ReadSkinData. Building and reading both add to the tree they fill, so each independent check
 * starts from a new CSkinpress or node.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/skinpress.h"
#include "layout_testing.h"
#include "platform/text.h"

namespace {

using namespace layout_testing;
using Values = std::vector<std::u16string>;

// The numbers differ from field to field, so swapped coordinates or mixed-up items show up in the
// comparisons. SkinWholeSize is filled for every skin type; when it is absent from the output, the
// type is the reason and not an empty value.
SkinData sampleData(std::int32_t skinType) {
  SkinData d;
  d.SkinType = skinType;
  d.Template = 3;
  d.StartPoint = {10, 20};
  d.SkinSize = {300, 120};
  d.SkinWholeSize = {550, 500};
  d.UsedImageSize = {640, 480};
  d.ZoomPosition = 100;
  d.DetailSkinType = 0;
  return d;
}

// The "SkinData" element (the last child) as written text, one line per item.
std::string skinDataText(const CSkinpress& s) {
  // back() needs at least one child, so call this only after MakeSkinMakerConfigXml has appended
  // the settings.
  return Utf16ToUtf8(CSkinpress::MakeXmlString(s.projectRoot.children.back().get()));
}

TEST(ProjectDocument, ItemsPerSkinType) {
  // The zoom has no item of its own: ZoomPosition 100 is written as the pos attribute of
  // UsedImageSize. SkinType comes before these items, and SkinWholeSize, when written, comes after
  // them.
  const std::string common =
      "\t<item name=\"Template\" value=\"3\" ></item>\r\n"
      "\t<item name=\"StartPoint\" x=\"10\" y=\"20\" ></item>\r\n"
      "\t<item name=\"SkinSize\" x=\"300\" y=\"120\" ></item>\r\n"
      "\t<item name=\"UsedImageSize\" x=\"640\" y=\"480\" pos=\"100\" ></item>\r\n"
      "\t<item name=\"DetailSkinType\" value=\"0\" ></item>\r\n";
  struct Case {
    std::int32_t skinType;
    std::string skinTypeItem;
    std::string tail;
  };
  const Case cases[] = {
      {0, "\t<item name=\"SkinType\" value=\"ST_USEONLYMAIN\" ></item>\r\n", ""},
      {1, "\t<item name=\"SkinType\" value=\"ST_USEALLWINDOW\" ></item>\r\n",
       "\t<item name=\"SkinWholeSize\" x=\"550\" y=\"500\" ></item>\r\n"},
      {2, "\t<item name=\"SkinType\" ></item>\r\n", ""},  // another type: the name only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skinType);
    CSkinpress s;
    s.MakeSkinMakerConfigXml(u"ignored", sampleData(c.skinType), nullptr);
    EXPECT_EQ(skinDataText(s), "<SkinData >\r\n" + c.skinTypeItem + common + c.tail + "</SkinData>\r\n");
  }
}

TEST(ProjectDocument, NegativeAndExtremeValuesAreWrittenAsDecimals) {
  SkinData d = sampleData(0);
  // 2147483648 does not fit a 32-bit int, so the lowest value is formed by subtraction.
  d.StartPoint = {-5, -2147483647 - 1};
  d.Template = 2147483647;
  CSkinpress s;
  s.MakeSkinMakerConfigXml(u"", d, nullptr);
  // With no layout loaded, SkinData is child 0 of the root. Its item 0 is SkinType, so Template is
  // item 1 and StartPoint item 2; the name attribute heads each list of values.
  EXPECT_EQ(values(at(&s.projectRoot, {0, 1})), (Values{u"Template", u"2147483647"}));
  EXPECT_EQ(values(at(&s.projectRoot, {0, 2})), (Values{u"StartPoint", u"-5", u"-2147483648"}));
}

TEST(ProjectDocument, CopiesTheMainLayoutInFrontOfTheSettings) {
  CSkinpress s;
  parseInto(s.layoutRoots[0], u"<Skin version=\"1\"><Bitmaps/><Controls><c name=\"Window\"/></Controls></Skin>");
  s.MakeSkinMakerConfigXml(u"", sampleData(0), nullptr);
  EXPECT_EQ(s.projectRoot.name, u"Skin");
  EXPECT_EQ(values(&s.projectRoot), Values{u"1"});
  // Two copied layout children plus SkinData.
  ASSERT_EQ(s.projectRoot.childCount(), 3u);
  EXPECT_EQ(values(at(&s.projectRoot, {1, 0})), Values{u"Window"});
  EXPECT_EQ(s.projectRoot.childAt(2)->name, u"SkinData");
  // A second call without clearing appends everything again.
  s.MakeSkinMakerConfigXml(u"", sampleData(0), nullptr);
  EXPECT_EQ(values(&s.projectRoot), (Values{u"1", u"1"}));
  // Children 3 to 5 are the second Bitmaps, Controls and SkinData, which is why ClearXml has to
  // come between two builds.
  ASSERT_EQ(s.projectRoot.childCount(), 6u);
  EXPECT_EQ(s.projectRoot.childAt(3)->name, u"Bitmaps");
  EXPECT_EQ(s.projectRoot.childAt(5)->name, u"SkinData");
  s.ClearXml();
  EXPECT_EQ(s.projectRoot.childCount(), 0u);
}

TEST(ProjectDocument, ReadConfigXmlParsesWithoutClearingAndIgnoresAMissingFile) {
  TempFolder dir;
  dir.write("SkinMaker.xml", "<Skin a=\"1\">\r\n\t<Bitmaps ></Bitmaps>\r\n</Skin>\r\n");
  CSkinpress s;
  s.ReadConfigXml(dir.engineFolder() + u"missing.xml");
  EXPECT_TRUE(s.configRoot.name.empty());
  s.ReadConfigXml(dir.engineFolder() + u"skinmaker.XML");
  s.ReadConfigXml(dir.engineFolder() + u"SkinMaker.xml");
  EXPECT_EQ(s.configRoot.name, u"Skin");
  // One attribute and one child from each read: a count of two shows that the differently cased
  // path found the file as well.
  EXPECT_EQ(values(&s.configRoot), (Values{u"1", u"1"}));
  EXPECT_EQ(s.configRoot.childCount(), 2u);
}

TEST(ReadSkinData, WrittenProjectReadsBackIntoTheSameSettings) {
  for (std::int32_t skinType : {0, 1}) {
    SCOPED_TRACE(skinType);
    SkinData written = sampleData(skinType);
    written.DetailSkinType = 2;
    written.ZoomPosition = 150;
    CSkinpress s;
    // The two layout children put SkinData at position 2, the place ReadSkinData looks in. The
    // colour call below adds another element behind it, which must not disturb the reading.
    parseInto(s.layoutRoots[0], u"<Skin><Bitmaps/><Controls/></Skin>");
    s.MakeSkinMakerConfigXml(u"", written, nullptr);
    s.SetWindowColorXml(0, 0);
    TempFolder dir;
    ASSERT_EQ(CSkinpress::WriteXmlFile(dir.engineFolder() + u"SkinMaker.xml", &s.projectRoot), 1);

    SkinData read;
    // Starts at the opposite type, for example 1 when 0 was written, so the check passes only if
    // the file's value is really stored.
    read.SkinType = 1 - skinType;
    ASSERT_TRUE(ReadSkinDataFile(dir.engineFolder() + u"skinmaker.xml", read));
    EXPECT_EQ(read.SkinType, skinType);
    EXPECT_EQ(read.Template, 3);
    EXPECT_EQ(read.StartPoint, (POINT{10, 20}));
    EXPECT_EQ(read.SkinSize, (SIZE{300, 120}));
    EXPECT_EQ(read.UsedImageSize, (SIZE{640, 480}));
    EXPECT_EQ(read.ZoomPosition, 150);
    EXPECT_EQ(read.DetailSkinType, 2);
    // Only a whole-window skin stores its whole size.
    EXPECT_EQ(read.SkinWholeSize, skinType == 1 ? (SIZE{550, 500}) : (SIZE{0, 0}));
  }
}

TEST(ReadSkinData, NamesIgnoreCaseButTheSkinTypeValueDoesNot) {
  struct Case {
    std::u16string item;
    std::int32_t expectedSkinType;
  };
  const Case cases[] = {
      {u"<item name=\"skintype\" value=\"ST_USEALLWINDOW\"/>", 1},
      {u"<item name=\"SkinType\" value=\"st_useallwindow\"/>", 7},
      {u"<item name=\"SKINTYPE\" value=\"ST_USEONLYMAIN\"/>", 0},
      {u"<item name=\"SkinType\"/>", 7},
      {u"<item name=\"SkinType\" other=\"x\" value=\"ST_USEONLYMAIN\"/>", 7},  // read by position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.item));
    _tagXMLNode root;
    parseInto(root, u"<Skin><a/><b/><SkinData>" + c.item + u"</SkinData></Skin>");
    SkinData d;
    // 7 matches neither known type, so finding it afterwards means the item left the field alone.
    // In the last case position 1 holds "x", and the valid name behind it is not looked at.
    d.SkinType = 7;
    ReadSkinData(root, d);
    EXPECT_EQ(d.SkinType, c.expectedSkinType);
  }
}

// Position 0 is the item's name and the values follow, so y="1" x="2" gives the point {1, 2}. The
// number reading skips leading blanks, stops at the first non-digit ("12abc" gives 12), gives 0
// for "abc" and caps 99999999999 at 2147483647. The parent is found by position too: it is called
// Anything here.
TEST(ReadSkinData, ValuesAreReadByPositionAsDecimals) {
  _tagXMLNode root;
  parseInto(root,
            u"<Skin><a/><b/><Anything>"
            u"<item name=\"skinsize\" x=\"-5\" y=\"abc\"/>"
            u"<item name=\"StartPoint\" y=\"1\" x=\"2\"/>"  // positions, not names, count
            u"<item name=\"usedimagesize\" x=\"7\" y=\"8\" pos=\" 90\"/>"
            u"<item name=\"Template\" value=\"12abc\"/>"
            u"<item name=\"DetailSkinType\" value=\"99999999999\"/>"
            u"<item name=\"SkinWholeSize\" x=\"4\" y=\"5\"/>"
            u"<item name=\"Unknown\" value=\"1\"/>"
            u"</Anything></Skin>");
  SkinData d;
  ReadSkinData(root, d);
  EXPECT_EQ(d.SkinSize, (SIZE{-5, 0}));
  EXPECT_EQ(d.StartPoint, (POINT{1, 2}));
  EXPECT_EQ(d.UsedImageSize, (SIZE{7, 8}));
  EXPECT_EQ(d.ZoomPosition, 90);
  EXPECT_EQ(d.Template, 12);
  EXPECT_EQ(d.DetailSkinType, 2147483647);
  EXPECT_EQ(d.SkinWholeSize, (SIZE{4, 5}));
}

TEST(ReadSkinData, DamagedDocumentsLeaveTheMissingFieldsAsTheyWere) {
  SkinData defaults;
  defaults.Template = 9;
  defaults.StartPoint = {3, 4};
  defaults.ZoomPosition = 77;
  const std::u16string_view texts[] = {
      u"",
      u"<Skin/>",
      u"<Skin><a/><b/></Skin>",  // no third child
      u"<Skin><a/><b/><SkinData><item/><item name=\"Template\"/><item name=\"StartPoint\" x=\"8\"/>"
      u"<item name=\"UsedImageSize\" x=\"1\" y=\"2\"/></SkinData></Skin>",
  };
  for (std::u16string_view text : texts) {
    SCOPED_TRACE(Utf16ToUtf8(text));
    _tagXMLNode root;
    parseInto(root, text);
    // A new copy for each text keeps one document's values from reaching the next. In the last
    // text UsedImageSize lacks pos and StartPoint lacks y, so the zoom stays 77 and y stays 4
    // although their items are present.
    SkinData d = defaults;
    ReadSkinData(root, d);
    EXPECT_EQ(d.Template, 9);
    EXPECT_EQ(d.ZoomPosition, 77);
    EXPECT_EQ(d.StartPoint.y, 4);
  }
  SkinData d = defaults;
  EXPECT_FALSE(ReadSkinDataFile(u"/nonexistent/SkinMaker.xml", d));
  EXPECT_EQ(d.Template, 9);
}

}  // namespace
