#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/colour.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"
#include "layout_testing.h"

namespace {

using namespace layout_testing;
using Values = std::vector<std::u16string>;

// The project tree as MakeSkinMakerConfigXml leaves it for a main layout with
// `layoutChildren` children.
void makeProjectTree(CSkinpress& s, int layoutChildren = 2) {
  for (int i = 0; i < layoutChildren; ++i) s.layoutRoots[0].AddChildNode(u"part");
  s.MakeSkinMakerConfigXml(u"", SkinData{}, nullptr);
}

// A record whose twelve colours are all different: field k holds "0000<k>".
WindowColor distinctColours(int window) {
  WindowColor c;
  std::u16string* fields[] = {&c.Bg,       &c.Bg2,         &c.Bg3,  &c.Font, &c.FocusBg, &c.FocusFont,
                              &c.FocusTop, &c.FocusBottom, &c.Etc1, &c.Etc2, &c.Etc3,    &c.Etc4};
  int k = 0;
  for (std::u16string* f : fields) {
    *f = u"0" + formatDecimal(window) + u"00" + (k < 10 ? u"0" : u"") + formatDecimal(k);
    ++k;
  }
  return c;
}

std::vector<std::u16string> itemNames(const _tagXMLNode* scheme) {
  std::vector<std::u16string> out;
  for (const auto& item : scheme->children) out.push_back(values(item.get()).at(0));
  return out;
}

// The wizard's save: both colours, then windows 1 to 6.
void writeScheme(CSkinpress& s, COLORREF main) {
  s.SetWindowColorXml(main, main);
  for (int window = 1; window <= 6; ++window) s.SetWindowColorXml(distinctColours(window), window);
}

TEST(WindowColorXml, ItemsAndTheirOrderFollowTheEqualizerFlag) {
  struct Case {
    std::int32_t useEqualizerImage;
    Values items;
  };
  const Case cases[] = {
      {1, {u"Control", u"Equalizer", u"Lyric", u"Playlist", u"Control_Shade", u"Lyric_Shade", u"Band"}},
      {0, {u"Control", u"Equalizer", u"Lyric", u"Playlist", u"Control_Shade", u"Lyric_Shade", u"Band"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useEqualizerImage);
    CSkinpress s;
    s.SetUseEqualizerImage(c.useEqualizerImage);
    makeProjectTree(s);
    writeScheme(s, RGB(255, 0, 0));
    ASSERT_EQ(s.projectRoot.childCount(), 4u);
    const _tagXMLNode* scheme = s.projectRoot.childAt(3);
    EXPECT_EQ(scheme->name, u"WindowColor");
    EXPECT_EQ(scheme->attributeCount(), 0u);
    EXPECT_EQ(itemNames(scheme), c.items);
    // The equalizer's item has two colours while it has its own picture, a
    // whole scheme otherwise.
    EXPECT_EQ(scheme->childAt(1)->childCount(), c.useEqualizerImage ? 2u : 12u);
    for (std::size_t i : {std::size_t{0}, std::size_t(c.useEqualizerImage ? 1 : 0)}) {
      const _tagXMLNode* item = scheme->childAt(i);
      ASSERT_EQ(item->childCount(), 2u);
      EXPECT_EQ(item->childAt(0)->name, u"Color1");
      EXPECT_EQ(item->childAt(1)->name, u"Color2");
      EXPECT_EQ(names(item->childAt(0)), Values{u"RGB"});
      EXPECT_EQ(values(item->childAt(0)), Values{u"ff0000"});
      EXPECT_EQ(values(item->childAt(1)), Values{u"ff0000"});
    }
  }
}

TEST(WindowColorXml, TwoColoursAreWrittenRedFirst) {
  CSkinpress s;
  makeProjectTree(s);
  s.SetWindowColorXml(RGB(0x12, 0x34, 0x56), RGB(0xab, 0xcd, 0xef));
  const _tagXMLNode* item = at(&s.projectRoot, {3, 0});
  EXPECT_EQ(values(item->childAt(0)), Values{u"123456"});
  EXPECT_EQ(values(item->childAt(1)), Values{u"abcdef"});
  EXPECT_EQ(values(at(&s.projectRoot, {3, 1, 1})), Values{u"abcdef"});
}

TEST(WindowColorXml, SchemeChildrenStandInTheirFixedOrderWithTheirWrittenNames) {
  CSkinpress s;
  makeProjectTree(s);
  s.SetWindowColorXml(distinctColours(2), 2);
  const _tagXMLNode* item = at(&s.projectRoot, {3, 0});
  EXPECT_EQ(values(item), Values{u"Lyric"});
  const Values expectedNames{u"Bg",   u"Bg2",     u"Bg3",         u"Etc1",      u"Etc2",     u"Etc3",
                             u"etc4", u"FocusBg", u"FocusBottom", u"focusFont", u"FocusTop", u"Font"};
  // Field k of distinctColours(2) is "0200<kk>": Bg 00, Bg2 01, Bg3 02, Font 03,
  // FocusBg 04, FocusFont 05, FocusTop 06, FocusBottom 07, Etc1..Etc4 08..11.
  const Values expectedColours{u"020000", u"020001", u"020002", u"020008", u"020009", u"020010",
                               u"020011", u"020004", u"020007", u"020005", u"020006", u"020003"};
  ASSERT_EQ(item->childCount(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    const _tagXMLNode* rgb = item->childAt(i);
    EXPECT_EQ(rgb->name, u"RGB");
    EXPECT_EQ(names(rgb), Values{expectedNames[i]}) << i;
    EXPECT_EQ(values(rgb), Values{expectedColours[i]}) << i;
    EXPECT_EQ(rgb->value, expectedColours[i]);  // held as text too, never written
    EXPECT_EQ(rgb->childCount(), 0u);
  }
}

TEST(WindowColorXml, AFreshRecordWritesBlackTwelveTimes) {
  CSkinpress s;
  _tagXMLNode item;
  s.WriteWindowColorContents(WindowColor{}, &item);
  ASSERT_EQ(item.childCount(), 12u);
  for (const auto& rgb : item.children) EXPECT_EQ(values(rgb.get()), Values{u"000000"});
  s.WriteWindowColorContents(WindowColor{}, nullptr);
}

TEST(WindowColorXml, UnknownWindowNumbersAndAnEqualizerWithItsPictureWriteNothing) {
  CSkinpress s;
  makeProjectTree(s);
  for (std::int32_t window : {0, 7, -1, 1}) s.SetWindowColorXml(WindowColor{}, window);
  // Not even the scheme element is made.
  EXPECT_EQ(s.projectRoot.childCount(), 3u);
}

TEST(WindowColorXml, AnExtraListTakesTheSchemesPlace) {
  CSkinpress s;
  makeProjectTree(s, 3);  // bitmap list, control list, extra list, then SkinData
  writeScheme(s, 0);
  ASSERT_EQ(s.projectRoot.childCount(), 4u);
  EXPECT_EQ(s.projectRoot.childAt(2)->name, u"part");
  EXPECT_EQ(s.projectRoot.childAt(3)->name, u"SkinData");
  // The scheme's items follow the settings' own items.
  EXPECT_EQ(itemNames(s.projectRoot.childAt(3)),
            (Values{u"SkinType", u"Template", u"StartPoint", u"SkinSize", u"UsedImageSize", u"DetailSkinType",
                    u"Control", u"Equalizer", u"Lyric", u"Playlist", u"Control_Shade", u"Lyric_Shade", u"Band"}));
}

TEST(WindowColorXml, WithoutAProjectTreeNothingIsWritten) {
  CSkinpress s;
  s.projectRoot.AddChildNode(u"one");
  writeScheme(s, 0);
  EXPECT_EQ(s.projectRoot.childCount(), 1u);
  EXPECT_EQ(s.projectRoot.childAt(0)->childCount(), 0u);
}

// Writes a scheme as the wizard saves it, then reads it back from the text
// into configRoot, with the flag at `readFlag`.
std::vector<WindowColor> roundTrip(std::int32_t writeFlag, std::int32_t readFlag, std::size_t count = 6) {
  CSkinpress writer;
  writer.SetUseEqualizerImage(writeFlag);
  makeProjectTree(writer);
  writeScheme(writer, RGB(1, 2, 3));
  CSkinpress reader;
  reader.SetUseEqualizerImage(readFlag);
  parseInto(reader.configRoot, CSkinpress::MakeXmlString(&writer.projectRoot));
  std::vector<WindowColor> out(count);
  reader.readWindowColor(out.data(), out.size());
  return out;
}

bool sameColours(const WindowColor& a, const WindowColor& b) {
  return a.Bg == b.Bg && a.Bg2 == b.Bg2 && a.Bg3 == b.Bg3 && a.Font == b.Font && a.FocusBg == b.FocusBg &&
         a.FocusFont == b.FocusFont && a.FocusTop == b.FocusTop && a.FocusBottom == b.FocusBottom && a.Etc1 == b.Etc1 &&
         a.Etc2 == b.Etc2 && a.Etc3 == b.Etc3 && a.Etc4 == b.Etc4;
}

TEST(ReadWindowColor, FlagOffReadsEveryWindowFromTheFirstSlot) {
  const std::vector<WindowColor> out = roundTrip(0, 0);
  for (int window = 1; window <= 6; ++window) {
    EXPECT_TRUE(sameColours(out[window - 1], distinctColours(window))) << window;
  }
}

TEST(ReadWindowColor, FlagOnSkipsTheEqualizerAndStartsWithTheLyric) {
  const std::vector<WindowColor> out = roundTrip(1, 1);
  for (int window = 2; window <= 6; ++window) {
    EXPECT_TRUE(sameColours(out[window - 2], distinctColours(window))) << window;
  }
  EXPECT_TRUE(sameColours(out[5], WindowColor{}));
}

TEST(ReadWindowColor, ItemsBeyondTheArrayAreSkipped) {
  // Flag off: the band lands in out[5], which a 5-element array does not have.
  const std::vector<WindowColor> out = roundTrip(0, 0, 5);
  EXPECT_TRUE(sameColours(out[4], distinctColours(5)));
  // A scheme written with the flag on but read with it off: the Equalizer
  // item is not skipped and its colours children name no field.
  const std::vector<WindowColor> mixed = roundTrip(1, 0, 6);
  EXPECT_TRUE(sameColours(mixed[0], WindowColor{}));
  EXPECT_TRUE(sameColours(mixed[1], distinctColours(2)));
}

TEST(ReadWindowColor, NamesAreMatchedWithoutRegardToCaseAndDamageIsSkipped) {
  CSkinpress s;
  s.SetUseEqualizerImage(0);
  parseInto(s.configRoot,
            u"<Skin><a/><b/><c/><WindowColor>"
            u"<item name=\"CONTROL\"><Color1 RGB=\"ffffff\"/></item>"
            u"<item name=\"Equalizer\"><RGB BG=\"aaaaaa\"/><RGB FOCUSFONT=\"bbbbbb\"/><RGB/>"
            u"<RGB unknown=\"cccccc\"/><RGB x=\"1\" Font=\"dddddd\"/></item>"
            u"<item/>"
            u"<item><RGB etc4=\"eeeeee\"/></item>"
            u"</WindowColor></Skin>");
  std::vector<WindowColor> out(3);
  s.readWindowColor(out.data(), out.size());
  EXPECT_EQ(out[0].Bg, u"aaaaaa");
  EXPECT_EQ(out[0].FocusFont, u"bbbbbb");
  EXPECT_EQ(out[0].Font, u"000000");  // only the first attribute is read
  EXPECT_TRUE(sameColours(out[1], WindowColor{}));
  EXPECT_EQ(out[2].Etc4, u"eeeeee");
  s.readWindowColor(nullptr, 3);
  CSkinpress empty;
  empty.readWindowColor(out.data(), out.size());  // no scheme element
}

}  // namespace
