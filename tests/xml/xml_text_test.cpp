#include "engine/xml/xml_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/xml/xml_value.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"
#include "xml_testing.h"

namespace {

namespace fs = std::filesystem;
using xml_testing::describe;
using xml_testing::u8;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::u16string enginePath(const fs::path& path) { return Utf8ToUtf16(path.string()); }

/// A fresh folder per test, and DefaultParseInfo put back afterwards, since
/// the text preparations record their errors there.
class XmlFiles : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = DefaultParseInfo; }
  void TearDown() override { DefaultParseInfo = saved_; }
  testing_support::TempFolder temp_;
  const fs::path& folder_ = temp_.path();
  _tagXMLParseInfo saved_;
};

TEST(MakeXmlString, WritesThePlayersLayoutFormat) {
  _tagXMLNode skinData(u"SkinData", u"");
  _tagXMLNode* item = skinData.AddChildNode(u"item", u"");
  item->AddAttribute(u"name", u"Template");
  item->AddAttribute(u"value", u"3");
  EXPECT_EQ(MakeXmlString(&skinData),
            u"<SkinData >\r\n"
            u"\t<item name=\"Template\" value=\"3\" ></item>\r\n"
            u"</SkinData>\r\n");

  // Three levels: 0, 1 and 2 tabs; an end tag after children stands on its own line.
  _tagXMLNode r(u"r", u"");
  r.AddChildNode(u"x", u"")->AddChildNode(u"y", u"")->AddAttribute(u"k", u"1");
  r.AddChildNode(u"z", u"");
  EXPECT_EQ(MakeXmlString(&r),
            u"<r >\r\n"
            u"\t<x >\r\n"
            u"\t\t<y k=\"1\" ></y>\r\n"
            u"\t</x>\r\n"
            u"\t<z ></z>\r\n"
            u"</r>\r\n");
  // A subtree written on its own starts without indentation, and the counter
  // is back where it was, so the next call indents the same way.
  EXPECT_EQ(MakeXmlString(r.childAt(0)), u"<x >\r\n\t<y k=\"1\" ></y>\r\n</x>\r\n");
  EXPECT_EQ(MakeXmlString(&r), MakeXmlString(&r));
}

TEST(MakeXmlString, WritesNeitherTextNorEscapes) {
  _tagXMLNode a(u"a", u"text");
  EXPECT_EQ(MakeXmlString(&a), u"<a ></a>\r\n");
  a.AddAttribute(u"v", u"say \"hi\" & <go>\\");
  a.AddAttribute(u"", u"");
  EXPECT_EQ(MakeXmlString(&a), u"<a v=\"say \"hi\" & <go>\\\" =\"\" ></a>\r\n");
  EXPECT_EQ(MakeXmlString(nullptr), u"");
}

TEST(MakeXmlString, IndentsByDepthAtAnyDepth) {
  // The output grows with the square of the depth, so this stays moderate.
  constexpr std::size_t kDepth = 3000;
  _tagXMLNode root(u"a", u"");
  _tagXMLNode* node = &root;
  for (std::size_t i = 1; i < kDepth; ++i) node = node->AddChildNode(u"a", u"");
  const std::u16string text = MakeXmlString(&root);
  // Element k (from 0) has k tabs before each of its lines: "<a >" and "</a>"
  // lines for the outer ones, one "<a ></a>" line for the leaf.
  const std::size_t outerTabs = (kDepth - 2) * (kDepth - 1) / 2;
  const std::size_t expected = 2 * outerTabs + 12 * (kDepth - 1) + (kDepth - 1) + 10;
  EXPECT_EQ(text.size(), expected);
  EXPECT_EQ(text.substr(text.size() - 6), u"</a>\r\n");
  const std::size_t leaf = text.find(u"<a ></a>");
  ASSERT_NE(leaf, std::u16string::npos);
  EXPECT_EQ(text.substr(leaf - (kDepth - 1) - 2, 2), u"\r\n");  // preceded by exactly its tabs
  EXPECT_EQ(text.find_first_not_of(u'\t', leaf - (kDepth - 1)), leaf);
}

TEST_F(XmlFiles, WriteXmlFileWritesCp949WithoutMarkOrDeclaration) {
  _tagXMLNode a(u"a", u"");
  a.AddAttribute(u"title", u"\uc2a4\ud0a8");  // "스킨"
  a.AddAttribute(u"e", u"\u00e9");            // not in CP949
  const fs::path file = folder_ / "out.xml";
  ASSERT_EQ(WriteXmlFile(enginePath(file), &a), 1);
  EXPECT_EQ(readBytes(file), "<a title=\"\xBD\xBA\xC5\xB2\" e=\"?\" ></a>\r\n");

  // An existing longer file is truncated.
  writeBytes(file, std::string(1000, 'x'));
  _tagXMLNode b(u"b", u"");
  ASSERT_EQ(WriteXmlFile(enginePath(file), &b), 1);
  EXPECT_EQ(readBytes(file), "<b ></b>\r\n");
}

TEST_F(XmlFiles, WriteXmlFileFailsWithoutCreatingAnything) {
  _tagXMLNode a(u"a", u"");
  EXPECT_EQ(WriteXmlFile(enginePath(folder_ / "missing" / "out.xml"), &a), 0);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  EXPECT_EQ(WriteXmlFile(enginePath(folder_), &a), 0);  // a folder is not a file
  EXPECT_EQ(WriteXmlFile(enginePath(folder_ / "null.xml"), nullptr), 0);
  EXPECT_FALSE(fs::exists(folder_ / "null.xml"));
}

TEST_F(XmlFiles, FileNamesMatchWithoutRegardToCase) {
  fs::create_directories(folder_ / "Skin");
  writeBytes(folder_ / "Skin" / "Playlist.xml", "<old/>");
  _tagXMLNode a(u"a", u"");
  // Replaces the existing file the way the player's platform would, rather
  // than adding a second file that differs only in case.
  ASSERT_EQ(WriteXmlFile(enginePath(folder_ / "SKIN" / "PlayList.xml"), &a), 1);
  EXPECT_EQ(readBytes(folder_ / "Skin" / "Playlist.xml"), "<a ></a>\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Skin"), fs::directory_iterator()), 1);
  // A new file goes into the existing folder whatever case the path gives it.
  ASSERT_EQ(WriteXmlFile(enginePath(folder_ / "skin" / "New.xml"), &a), 1);
  EXPECT_TRUE(fs::exists(folder_ / "Skin" / "New.xml"));

  EXPECT_EQ(ReadTextFile(enginePath(folder_ / "skin" / "PLAYLIST.XML")),
            std::optional<std::u16string>(u"<a ></a>\r\n"));
}

TEST_F(XmlFiles, ReadTextFileReadsWholeFilesAndRefusesOthers) {
  EXPECT_EQ(ReadTextFile(enginePath(folder_ / "absent.xml")), std::nullopt);
  EXPECT_EQ(ReadTextFile(enginePath(folder_)), std::nullopt);

  writeBytes(folder_ / "empty.xml", "");
  EXPECT_EQ(ReadTextFile(enginePath(folder_ / "empty.xml")), std::optional<std::u16string>(u""));

  // Larger than any read chunk, with a Korean character across every boundary.
  std::string bytes;
  std::u16string text;
  while (bytes.size() < 300000) {
    bytes += "abc\xBD\xBA";
    text += u"abc\uc2a4";
  }
  writeBytes(folder_ / "big.xml", bytes);
  const std::optional<std::u16string> read = ReadTextFile(enginePath(folder_ / "big.xml"));
  ASSERT_TRUE(read.has_value());
  EXPECT_TRUE(*read == text);

  // A file past the limit is refused before anything is read (sparse, so the
  // test costs no disk).
  writeBytes(folder_ / "huge.xml", "<a>");
  fs::resize_file(folder_ / "huge.xml", kMaxTextFileBytes + 1);
  EXPECT_EQ(ReadTextFile(enginePath(folder_ / "huge.xml")), std::nullopt);
}

TEST_F(XmlFiles, ByteOrderMarkIsNotRecognisedButSkippedByTheParser) {
  writeBytes(folder_ / "bom.xml", "\xEF\xBB\xBF<a x=\"1\" ></a>\r\n");
  const std::optional<std::u16string> text = ReadTextFile(enginePath(folder_ / "bom.xml"));
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->front(), u'<');
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  EXPECT_EQ(describe(root), "a[x=1]");
}

TEST_F(XmlFiles, SampleLayoutReadsAndWritesBackByteForByte) {
  const fs::path sample = fs::path(SKINPRESS_TEST_DATA) / "xml" / "Control.xml";
  const std::optional<std::u16string> text = ReadTextFile(enginePath(sample));
  ASSERT_TRUE(text.has_value());
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  ASSERT_EQ(root.childCount(), 2u);
  const _tagXMLNode* window = root.childAt(1)->childAt(0);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(*window->attributeValueAt(2), u"\uc2a4\ud0a8 \ub9cc\ub4e4\uae30");  // "스킨 만들기"
  EXPECT_EQ(*root.childAt(0)->childAt(0)->childAt(1)->attributeValueAt(3), u"-23");

  const fs::path copy = folder_ / "Control.xml";
  ASSERT_EQ(WriteXmlFile(enginePath(copy), &root), 1);
  EXPECT_EQ(readBytes(copy), readBytes(sample));
  EXPECT_FALSE(DefaultParseInfo.errorOccurred);
}

TEST_F(XmlFiles, TruncatedLayoutKeepsWhatWasParsed) {
  // The sample layout cut off inside the start tag of its second control.
  const std::optional<std::u16string> text =
      ReadTextFile(enginePath(fs::path(SKINPRESS_TEST_DATA) / "malformed" / "xml" / "truncated_layout.xml"));
  ASSERT_TRUE(text.has_value());
  _tagXMLNode root;
  ParseLayoutText(*text, &root);
  ASSERT_EQ(root.childCount(), 2u);
  EXPECT_EQ(root.childAt(0)->childAt(0)->childCount(), 2u);  // both bitmap entries
  const _tagXMLNode* controls = root.childAt(1);
  ASSERT_EQ(controls->childCount(), 1u);  // the cut control leaves no trace
  EXPECT_EQ(describe(*controls->childAt(0)->childAt(0)), "position[left=0,top=0,width=275,height=116]");
  EXPECT_FALSE(DefaultParseInfo.errorOccurred);
}

TEST_F(XmlFiles, WriteReadWriteGivesTheSameBytes) {
  _tagXMLNode root(u"Equalizer", u"");
  _tagXMLNode* bitmaps = root.AddChildNode(u"Bitmaps", u"");
  _tagXMLNode* group = bitmaps->AddChildNode(u"Group", u"");
  for (int i = 0; i < 5; ++i) {
    _tagXMLNode* entry = group->AddChildNode(u"bitmap", u"");
    entry->AddAttribute(u"name", u"MIRSKIN_" + formatDecimal(i));
    entry->AddAttribute(u"x", u"-" + formatDecimal(i * 10));
    entry->AddAttribute(u"title", u"\uc774\ud018\ub77c\uc774\uc800 'q' /");
    entry->AddAttribute(u"empty", u"");
  }
  root.AddChildNode(u"Controls", u"");
  const fs::path first = folder_ / "first.xml";
  const fs::path second = folder_ / "second.xml";
  ASSERT_EQ(WriteXmlFile(enginePath(first), &root), 1);
  const std::optional<std::u16string> text = ReadTextFile(enginePath(first));
  ASSERT_TRUE(text.has_value());
  _tagXMLNode reread;
  ParseLayoutText(*text, &reread);
  EXPECT_EQ(describe(reread), describe(root));
  ASSERT_EQ(WriteXmlFile(enginePath(second), &reread), 1);
  EXPECT_EQ(readBytes(second), readBytes(first));
}

TEST_F(XmlFiles, LayoutAndTemplatePreparationsTreatLineBreaksAndTabs) {
  struct Case {
    std::u16string_view text;
    std::string asLayout;
    std::string asTemplate;
  };
  const Case cases[] = {
      // Line ends and tabs between tags vanish in both.
      {u"<a >\r\n\t<b k=\"1\" ></b>\r\n</a>\r\n", "a(b[k=1])", "a(b[k=1])"},
      // Inside double quotes only the template keeps them.
      {u"<a v=\"x\ty\r\nz\" ></a>", "a[v=xyz]", "a[v=x\ty\r\nz]"},
      // Single quotes play no part.
      {u"<a v='x\ty' ></a>", "a[v=xy]", "a[v=xy]"},
      // After the last double quote the state is outside again.
      {u"<a v=\"1\" >\r\n\t</a>\r\n\t", "a[v=1]", "a[v=1]"},
      // A double quote between single quotes still switches the state, so
      // the tab in v stands outside and is lost in both.
      {u"<a w='\"' v=\"x\ty\" >", "a[w=\",v=xy]", "a[w=\",v=xy]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.text));
    _tagXMLNode layout;
    ParseLayoutText(c.text, &layout);
    EXPECT_EQ(describe(layout), c.asLayout);
    _tagXMLNode templ;
    ParseTemplateText(c.text, &templ);
    EXPECT_EQ(describe(templ), c.asTemplate);
  }
  ParseLayoutText(u"<a/>", nullptr);  // ignored
}

/// The text with every CR, LF and tab taken out, as the layouts' preparation
/// once copied it before parsing.
std::u16string withoutLineBreaks(std::u16string_view text) {
  std::u16string out;
  for (const char16_t c : text) {
    if (c != u'\r' && c != u'\n' && c != u'\t') out.push_back(c);
  }
  return out;
}

/// The tree and the error record of one parse, for comparing two parses.
std::string parseResult(const _tagXMLNode& root, const _tagXMLParseInfo& info) {
  return describe(root) + " | " + std::to_string(info.errorCode) + " @" +
         (info.errorPosition ? std::to_string(*info.errorPosition) : "-") + " " + u8(info.errorText);
}

TEST_F(XmlFiles, LayoutsAreReadInPlaceAsIfLineBreaksAndTabsWereRemoved) {
  // ParseLayoutText reads the text as it stands; whatever the line breaks and
  // tabs stand between, the tree and the error must be those of ParseNode
  // over the text without them. Each text is tried with a break inserted at
  // every position, and with breaks around every unit.
  const std::u16string_view texts[] = {
      u"<a x='1' y=2 w >t<b/>more</a>",
      u"<a v=\"x\\\"y\" w='a\\\\b'>x\\<y</a>",
      u"<a v='&lt;b&gt; &amp;'>&amp;lt;</a>",
      u"<a><b k = 'v' /><c></c ></a>",
      u"<a/x>",
      u"<a></a",
      u"<a></b x>",
      u"<a x",
      u"<r>< a x='1'></r>",
      u"<a x='1",
      u"<a v='\\",
      u"<a>t<b/>more",
      u"<a b='1'/ >",
      u"<a>  <b/>x</a>",
      // Texts that end just after a token, where a break before the end
      // must count as the end.
      u"<a x='1'",
      u"<a x='1' /",
      u"<a><b/",
      u"<a></a >",
      u"<a>x",
  };
  const std::u16string_view breaks[] = {u"\r\n", u"\t", u"\r\n\t\t"};
  for (const bool trim : {false, true}) {
    for (const std::u16string_view text : texts) {
      std::vector<std::u16string> variants;
      for (const std::u16string_view brk : breaks) {
        for (std::size_t at = 0; at <= text.size(); ++at) {
          variants.push_back(std::u16string(text.substr(0, at)) + std::u16string(brk) +
                             std::u16string(text.substr(at)));
        }
        std::u16string everywhere(brk);
        for (const char16_t c : text) everywhere += std::u16string(1, c) + std::u16string(brk);
        variants.push_back(everywhere);
      }
      for (const std::u16string& variant : variants) {
        SCOPED_TRACE(u8(variant));
        _tagXMLParseInfo plain;
        plain.trimValue = trim;
        _tagXMLNode expected;
        expected.ParseNode(withoutLineBreaks(variant), 0, plain);

        DefaultParseInfo = _tagXMLParseInfo{};
        DefaultParseInfo.trimValue = trim;
        _tagXMLNode inPlace;
        ParseLayoutText(variant, &inPlace);
        ASSERT_EQ(parseResult(inPlace, DefaultParseInfo), parseResult(expected, plain));
      }
    }
  }
}

TEST_F(XmlFiles, SampleTemplateKeepsTabsInDoubleQuotesOnly) {
  const std::optional<std::u16string> text =
      ReadTextFile(enginePath(fs::path(SKINPRESS_TEST_DATA) / "xml" / "template1.xml"));
  ASSERT_TRUE(text.has_value());
  _tagXMLNode templ;
  ParseTemplateText(*text, &templ);
  EXPECT_EQ(
      describe(templ),
      "template[name=\xEA\xB8\xB0\xEB\xB3\xB8](Bitmaps(Group(bitmap[name=MIRSKIN_BG,x=-1,y=0,width=100,height=50])) "
      "window[title=a\tb,caption=cd])");
  _tagXMLNode layout;
  ParseLayoutText(*text, &layout);
  EXPECT_EQ(describe(*layout.childAt(1)), "window[title=ab,caption=cd]");
}

TEST_F(XmlFiles, PreparationsParseWithTheSharedSettings) {
  DefaultParseInfo = _tagXMLParseInfo{};
  _tagXMLNode root;
  ParseLayoutText(u"<a\r\n/x>", &root);
  EXPECT_EQ(DefaultParseInfo.errorCode, 1);
  EXPECT_EQ(DefaultParseInfo.errorPosition, std::optional<std::size_t>(3));  // in the prepared text
  // A later error does not replace the first one of the process.
  ParseTemplateText(u"<b></c>", &root);
  EXPECT_EQ(DefaultParseInfo.errorCode, 1);
  EXPECT_EQ(describe(root), "b");
}

TEST_F(XmlFiles, ThreadsKeepTheirOwnSettingsAndNesting) {
  // Skins made on several threads at once must not see each other's parse
  // errors, nor bend each other's indentation.
  DefaultParseInfo = _tagXMLParseInfo{};
  _tagXMLNode broken;
  ParseLayoutText(u"<a\r\n/x>", &broken);
  ASSERT_TRUE(DefaultParseInfo.errorOccurred);
  _tagXMLNode tree;
  ParseLayoutText(u"<a><b><c x=\"1\"/></b><d/></a>", &tree);
  const std::u16string expected = MakeXmlString(&tree);
  bool otherSawError = true;
  bool otherWroteAlike = false;
  std::thread other([&] {
    otherSawError = DefaultParseInfo.errorOccurred;
    bool alike = true;
    for (int i = 0; i < 200; ++i) alike = alike && MakeXmlString(&tree) == expected;
    otherWroteAlike = alike;
  });
  bool alike = true;
  for (int i = 0; i < 200; ++i) alike = alike && MakeXmlString(&tree) == expected;
  other.join();
  EXPECT_FALSE(otherSawError);
  EXPECT_TRUE(otherWroteAlike);
  EXPECT_TRUE(alike);
  EXPECT_TRUE(DefaultParseInfo.errorOccurred);
}

}  // namespace
