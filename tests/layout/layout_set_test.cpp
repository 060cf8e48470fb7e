/*
 * Exercises the whole set of layout trees: reading them from a theme and a template folder,
 * searching, copying, clearing, and writing them back to disk. The file tests put small XML files
 * into a temporary folder, read them through CSkinpress and check which root received which file.
 * The other tests build trees in memory, where results often depend on child order and on which
 * node owns which. Calls that can fail are expected to report 0 or leave the trees alone, and many
 * tests compare content afterwards to show that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/layout/skinpress.h"
#include "engine/xml/xml_text.h"
#include "engine/xml/xml_value.h"
#include "layout_testing.h"

namespace {

using namespace layout_testing;

// Each file holds only a root whose attribute names the file, so a root shows
// which file was read into it.
std::string marker(const std::string& id) { return "<Layout id=\"" + id + "\"></Layout>"; }

// A theme folder and template 3 as the program installs them, with names on
// disk in another case than the reader asks for where the player's platform
// would not care.
class LayoutSetFiles : public ::testing::Test {
 protected:
  // The template consists of a file and, beside it, a folder with the same base name that holds
  // the band layouts. The tests rely on both being present unless they remove or rename a part.
  void SetUp() override {
    dir_.write("theme/Equalizer.xml", marker("Equalizer"));
    dir_.write("theme/lyric.xml", marker("Lyric"));
    dir_.write("theme/Lyric_Image.XML", marker("Lyric_image"));
    dir_.write("theme/Playlist.xml", marker("PlayList"));
    dir_.write("theme/PLAYLIST_image.xml", marker("PlayList_image"));
    dir_.write("theme/Control_Shade.xml", marker("Control_Shade"));
    dir_.write("theme/Lyric_Shade.xml", marker("Lyric_Shade"));
    dir_.write("theme/SkinConfig.xml", marker("SkinConfig"));
    dir_.write("template/template/template3.xml", marker("template3"));
    for (const char* band : {"MireloBand", "MireloBand_Vert", "MireloBandChild", "MireloBandChild_Vert",
                             "MireloBandInfo", "MireloBandNotify"}) {
      dir_.write(std::string("template/template/template3/") + band + ".xml", marker(band));
    }
  }
  std::u16string theme() const { return dir_.engineFolder() + u"theme/"; }
  std::u16string templateFile() const { return dir_.engineFolder() + u"template/template/template3.xml"; }
  // Reads attribute 0, where the marker puts its id. A root that no file was read into has no
  // attributes and shows as "(none)".
  static std::u16string id(const CSkinpress& s, int index) {
    const std::u16string* v = s.layoutRoots[index].attributeValueAt(0);
    return v ? *v : u"(none)";
  }

  // The framework builds a new fixture for each test, so a test may overwrite or delete files here
  // without affecting the others.
  TempFolder dir_;
};

TEST_F(LayoutSetFiles, EachRootComesFromItsFileBySkinType) {
  struct Case {
    std::int32_t skinType;
    std::u16string lyric, playlist;
  };
  // The skin type affects only roots 2 and 3; the other eleven are the same in each case. The
  // detail type stays 0, and the marker files have no entries that a shift could move.
  const Case cases[] = {
      {ST_USEONLYMAIN, u"Lyric", u"PlayList"},
      {ST_USEALLWINDOW, u"Lyric_image", u"PlayList_image"},
      {2, u"(none)", u"(none)"},  // neither file for another skin type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skinType);
    CSkinpress s;
    s.ReadXmlFile(theme(), templateFile(), c.skinType, 0);
    EXPECT_EQ(id(s, 0), u"template3");
    EXPECT_EQ(id(s, 1), u"Equalizer");
    EXPECT_EQ(id(s, 2), c.lyric);
    EXPECT_EQ(id(s, 3), c.playlist);
    EXPECT_EQ(id(s, 4), u"Control_Shade");
    EXPECT_EQ(id(s, 5), u"Lyric_Shade");
    // The band layouts come from the folder named like the template.
    EXPECT_EQ(id(s, 6), u"MireloBand");
    EXPECT_EQ(id(s, 7), u"MireloBand_Vert");
    EXPECT_EQ(id(s, 8), u"MireloBandChild");
    EXPECT_EQ(id(s, 9), u"MireloBandChild_Vert");
    EXPECT_EQ(id(s, 10), u"MireloBandInfo");
    EXPECT_EQ(id(s, 11), u"MireloBandNotify");
    EXPECT_EQ(id(s, 12), u"SkinConfig");
  }
}

// The template path is valid here, yet roots 0 and 6 to 11 must stay empty too: without the theme
// folder the read stops before it gets to the template.
TEST_F(LayoutSetFiles, MissingThemeFolderReadsNothing) {
  CSkinpress s;
  s.ReadXmlFile(dir_.engineFolder() + u"nothing/", templateFile(), ST_USEONLYMAIN, 0);
  for (int i = 0; i < kLayoutCount; ++i) {
    EXPECT_TRUE(s.layoutRoots[i].attributes.empty()) << i;
    EXPECT_TRUE(s.layoutRoots[i].name.empty()) << i;
  }
}

// A missing file is skipped and the read goes on, so root 11 is still filled after root 10 found
// nothing. The attribute put on root 5 beforehand shows that a root is not reset when its file is
// absent.
TEST_F(LayoutSetFiles, MissingFileLeavesItsRootAsItWas) {
  std::filesystem::remove(dir_.path() / "theme/Lyric_Shade.xml");
  std::filesystem::remove(dir_.path() / "template/template/template3/MireloBandInfo.xml");
  CSkinpress s;
  s.layoutRoots[5].AddAttribute(u"kept", u"1");
  s.ReadXmlFile(theme(), templateFile(), ST_USEONLYMAIN, 0);
  EXPECT_EQ(values(&s.layoutRoots[5]), std::vector<std::u16string>{u"1"});
  EXPECT_EQ(id(s, 10), u"(none)");
  EXPECT_EQ(id(s, 11), u"MireloBandNotify");
}

// ".xml" has nothing before the extension, so neither the template file nor its band folder can be
// named. Those seven roots stay empty while the theme files are read as usual.
TEST_F(LayoutSetFiles, TemplateNameWithoutBaseReadsNoTemplateLayouts) {
  CSkinpress s;
  s.ReadXmlFile(theme(), u".xml", ST_USEONLYMAIN, 0);
  for (int i : {0, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(id(s, i), u"(none)") << i;
  EXPECT_EQ(id(s, 1), u"Equalizer");
  EXPECT_EQ(id(s, 12), u"SkinConfig");
}

TEST_F(LayoutSetFiles, ClearAndSecondReadKeepRootAttributesTwice) {
  dir_.write("theme/Equalizer.xml", "<Eq id=\"Equalizer\"><Bitmaps/><Controls/></Eq>");
  CSkinpress s;
  s.ReadXmlFile(theme(), templateFile(), ST_USEONLYMAIN, 0);
  s.ClearXml();
  s.ReadXmlFile(theme(), templateFile(), ST_USEONLYMAIN, 0);
  // Roots keep name and attributes over ClearXml; the children are read anew.
  EXPECT_EQ(s.layoutRoots[1].name, u"Eq");
  // Reading adds attributes behind those already on the root, so two reads leave the id twice. The
  // first value found is therefore the one from the earlier read.
  EXPECT_EQ(values(&s.layoutRoots[1]), (std::vector<std::u16string>{u"Equalizer", u"Equalizer"}));
  // Two children and not four: ClearXml removed the first pair before the second read added its
  // own.
  EXPECT_EQ(s.layoutRoots[1].childCount(), 2u);
  EXPECT_EQ(values(&s.layoutRoots[12]), (std::vector<std::u16string>{u"SkinConfig", u"SkinConfig"}));
}

// The y values (attribute 2) of the picture-over-all-windows layouts grow by
// the picture height plus 2: the lyric's from its eighteenth entry, the
// playlist's from its tenth.
TEST_F(LayoutSetFiles, AllWindowLayoutsMakeRoomForThePicture) {
  // These replace the marker files from SetUp. Both the picture and the plain variants are
  // written, so the last case can show that the plain ones are not shifted.
  dir_.write("theme/Lyric_Image.XML", Utf16ToUtf8(layoutWithEntries(20)));
  dir_.write("theme/PLAYLIST_image.xml", Utf16ToUtf8(layoutWithEntries(12)));
  dir_.write("theme/lyric.xml", Utf16ToUtf8(layoutWithEntries(20)));
  dir_.write("theme/Playlist.xml", Utf16ToUtf8(layoutWithEntries(12)));
  struct Case {
    std::int32_t skinType, detail, lyricDelta, playlistDelta;
  };
  // A difference of 202 is a picture height of 200 plus 2, and 302 is 300 plus 2. Only the
  // playlist's height depends on the detail type: with type 2 its entry 9 goes from 90 to 392,
  // while the lyric's entry 17 goes from 170 to 372 for each detail type.
  const Case cases[] = {
      {ST_USEALLWINDOW, 0, 202, 202}, {ST_USEALLWINDOW, 1, 202, 202}, {ST_USEALLWINDOW, 2, 202, 302},
      {ST_USEALLWINDOW, 3, 202, 0},  // an unknown detail type leaves the playlist as it is
      {ST_USEONLYMAIN, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "skin type " << c.skinType << " detail " << c.detail);
    CSkinpress s;
    s.ReadXmlFile(theme(), templateFile(), c.skinType, c.detail);
    const _tagXMLNode* lyric = at(&s.layoutRoots[2], {0, 0});
    const _tagXMLNode* playlist = at(&s.layoutRoots[3], {0, 0});
    // The assertions on the pointers and counts end the test before the loops below would
    // dereference a missing child.
    ASSERT_TRUE(lyric && playlist);
    ASSERT_EQ(lyric->childCount(), 20u);
    ASSERT_EQ(playlist->childCount(), 12u);
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(*lyric->childAt(i)->attributeValueAt(2), formatDecimal(i * 10 + (i >= 17 ? c.lyricDelta : 0))) << i;
    }
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(*playlist->childAt(i)->attributeValueAt(2), formatDecimal(i * 10 + (i >= 9 ? c.playlistDelta : 0)))
          << i;
    }
  }
}

TEST_F(LayoutSetFiles, ReadEachXmlFileIgnoresAnIndexOutsideTheSet) {
  CSkinpress s;
  s.ReadEachXmlFile(theme(), u"Equalizer", 13, 0, 0);
  s.ReadEachXmlFile(theme(), u"Equalizer", -1, 0, 0);
  for (int i = 0; i < kLayoutCount; ++i) EXPECT_TRUE(s.layoutRoots[i].attributes.empty()) << i;
  // The window name is matched without regard to case, and so is the file.
  s.ReadEachXmlFile(theme(), u"EQUALIZER", 1, 0, 0);
  EXPECT_EQ(id(s, 1), u"Equalizer");
}

TEST(LayoutSet, ConstructorStartsWithBothFlagsOn) {
  CSkinpress s;
  EXPECT_EQ(s.useTemplate, 1);
  EXPECT_EQ(s.useEqualizerImage, 1);
  s.SetUseEqualizerImage(0);
  s.SetUseTemplate(0);
  EXPECT_EQ(s.useEqualizerImage, 0);
  EXPECT_EQ(s.useTemplate, 0);
}

// A main layout with two bitmap entries and three controls referring to them.
constexpr std::u16string_view kLookupLayout =
    u"<Skin><Bitmaps><Group>"
    u"<b name=\"Play\" x=\"1\" y=\"1\" w=\"5\" h=\"5\"/>"
    u"<b name=\"MIRSKIN_SPECTRUM\" x=\"1\" y=\"1\" w=\"5\" h=\"5\"/>"
    u"<b name=\"10\" x=\"1\" y=\"1\" w=\"5\" h=\"5\"/>"
    u"<b/>"
    u"</Group></Bitmaps><Controls>"
    u"<c name=\"Window\" kind=\"Static\"><pos l=\"0\" t=\"0\" w=\"300\" h=\"100\"/></c>"
    u"<c name=\"PlayButton\" kind=\"Button\"><pos l=\"10\" t=\"5\" w=\"5\" h=\"5\"/><s/><s bitmap=\"play\"/>"
    u"<s bitmap=\"Play\"/></c>"
    u"<c name=\"Second\" kind=\"Button\"><pos l=\"1\" t=\"1\" w=\"5\" h=\"5\"/><s bitmap=\"Play\"/></c>"
    u"</Controls></Skin>";

// The result is the control, not the child that carries the name. Attribute 0 of each of a
// control's children is compared with the entry's name, and children without attributes are passed
// over. PlayButton and Second both refer to "Play", and the earlier one in the list is returned.
TEST(LayoutSet, FindBitmaptoLayoutMatchesWithCaseAndFirstControlWins) {
  _tagXMLNode root;
  parseInto(root, kLookupLayout);
  const _tagXMLNode* group = at(&root, {0, 0});
  const _tagXMLNode* controls = at(&root, {1});
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(group->childAt(0)), controls->childAt(1));
  // Every child counts, the position entry too: its attribute 0 is "10".
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(group->childAt(2)), controls->childAt(1));
  // No name, no match; no spectrum control, no match.
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(group->childAt(3)), nullptr);
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(group->childAt(1)), nullptr);
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(nullptr), nullptr);
}

// The spectrum entry is not looked up by a reference to its name but by a control with sixteen
// children. The control with fifteen comes first in the list, so a looser count would return the
// wrong one.
TEST(LayoutSet, FindBitmaptoLayoutFindsTheSpectrumByItsSixteenChildren) {
  _tagXMLNode root;
  parseInto(root, kLookupLayout);
  _tagXMLNode* controls = at(&root, {1});
  _tagXMLNode* fifteen = controls->AddChildNode(u"c");
  // The pointer to the first new control is used again after this call, so existing children must
  // keep their address when a sibling is added.
  _tagXMLNode* sixteen = controls->AddChildNode(u"c");
  for (int i = 0; i < 15; ++i) fifteen->AddChildNode(u"bar");
  for (int i = 0; i < 16; ++i) sixteen->AddChildNode(u"bar");
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(at(&root, {0, 0, 1})), sixteen);
}

// The search climbs from the entry through its group and the bitmap list to the root, then goes
// down to the root's second child, the control list. In the first tree the climb ends at the
// group; in the second it reaches a root whose only child is the bitmap list.
TEST(LayoutSet, FindBitmaptoLayoutNeedsTheWholeParentChain) {
  // An entry whose chain ends early belongs to no layout.
  _tagXMLNode group;
  _tagXMLNode* entry = group.AddChildNode(u"b");
  entry->AddAttribute(u"name", u"Play");
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(entry), nullptr);
  // A root without a control list has nothing to search.
  _tagXMLNode root;
  _tagXMLNode* inRoot = root.AddChildNode(u"Bitmaps")->AddChildNode(u"Group")->AddChildNode(u"b");
  inRoot->AddAttribute(u"name", u"MIRSKIN_SPECTRUM");
  EXPECT_EQ(CSkinpress::FindBitmaptoLayout(inRoot), nullptr);
}

// The search compares attribute 0 of the root's children. The unnamed child at index 2 has no
// attribute and must be stepped over to reach the match at index 3. An empty root and an index
// outside the set give null.
TEST(LayoutSet, FindNodeIgnoresCase) {
  CSkinpress s;
  parseInto(s.layoutRoots[4], kLookupLayout);
  s.layoutRoots[4].AddChildNode(u"unnamed");
  s.layoutRoots[4].AddChildNode(u"named")->AddAttribute(u"name", u"Extra");
  EXPECT_EQ(s.FindNode(4, u"EXTRA"), s.layoutRoots[4].childAt(3));
  EXPECT_EQ(s.FindNode(4, u"extra"), s.layoutRoots[4].childAt(3));
  EXPECT_EQ(s.FindNode(4, u"Missing"), nullptr);
  EXPECT_EQ(s.FindNode(0, u"Extra"), nullptr);
  EXPECT_EQ(s.FindNode(13, u"Extra"), nullptr);
  EXPECT_EQ(s.FindNode(-1, u"Extra"), nullptr);
}

// A chain of `depth` elements under `root`, each with one attribute.
void buildChain(_tagXMLNode& root, int depth) {
  // Built in a loop so that the helper itself can make very deep chains. The attribute holds the
  // level, so the last of 100000 elements carries 99999.
  _tagXMLNode* node = &root;
  for (int i = 0; i < depth; ++i) {
    node = node->AddChildNode(u"n");
    node->AddAttribute(u"i", formatDecimal(i));
  }
}

// The target takes over the source's name but keeps its own attributes and children, and copies go
// behind them: "kept" stays at index 0, followed by the bitmap list and the control list.
TEST(LayoutSet, CopyXmlAppendsADeepCopyBehindTheTargetsContent) {
  _tagXMLNode source;
  parseInto(source, kLookupLayout);
  _tagXMLNode target(u"old", u"text");
  target.AddAttribute(u"first", u"1");
  target.AddChildNode(u"kept");
  CSkinpress::CopyXml(&target, &source);
  EXPECT_EQ(target.name, u"Skin");
  EXPECT_EQ(values(&target), std::vector<std::u16string>{u"1"});
  ASSERT_EQ(target.childCount(), 3u);
  EXPECT_EQ(target.childAt(0)->name, u"kept");
  // Same text, separate elements whose parents are the copies.
  EXPECT_EQ(CSkinpress::MakeXmlString(target.childAt(2)), CSkinpress::MakeXmlString(source.childAt(1)));
  EXPECT_NE(target.childAt(2), source.childAt(1));
  EXPECT_EQ(target.childAt(2)->childAt(1)->parent, target.childAt(2));
  EXPECT_EQ(target.childAt(2)->parent, &target);
  // The values are read after the source is destroyed, which shows that the copy holds its own
  // strings and nodes.
  CSkinpress::DestroyXml(&source);
  EXPECT_EQ(values(at(&target, {2, 0, 0})), (std::vector<std::u16string>{u"0", u"0", u"300", u"100"}));
}

// Source and target overlap, so the source must be captured before anything is added; a walk that
// also visited new children would keep finding more. The first call turns one child into two. The
// second targets the innermost node, which had no children and receives copies of the root's two.
TEST(LayoutSet, CopyXmlIntoItselfCopiesTheOriginalOnce) {
  _tagXMLNode root(u"r", u"");
  root.AddChildNode(u"a")->AddChildNode(u"b");
  CSkinpress::CopyXml(&root, &root);
  EXPECT_EQ(root.childCount(), 2u);
  CSkinpress::CopyXml(at(&root, {0, 0}), &root);  // into its own descendant
  EXPECT_EQ(at(&root, {0, 0})->name, u"r");
  EXPECT_EQ(at(&root, {0, 0})->childCount(), 2u);
}

// With one call per level, 100000 levels could exhaust the stack, so copying and destroying have
// to work in a loop.
TEST(LayoutSet, DeepTreesAreCopiedAndDestroyedWithoutRecursion) {
  constexpr int kDepth = 100'000;
  _tagXMLNode source(u"s", u"");
  buildChain(source, kDepth);
  _tagXMLNode target;
  CSkinpress::CopyXml(&target, &source);
  const _tagXMLNode* node = &target;
  int depth = 0;
  while (node->childAt(0)) {
    node = node->childAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  EXPECT_EQ(values(node), std::vector<std::u16string>{formatDecimal(kDepth - 1)});
  CSkinpress::DestroyXml(&source);
  // Destroying the target by hand removes its chain before the variable goes out of scope. The
  // node passed in is not released and keeps its name, which is why it may live on the stack.
  CSkinpress::DestroyXml(&target);
  EXPECT_EQ(target.childCount(), 0u);
  EXPECT_EQ(target.name, u"s");
}

// The project and configuration trees are emptied along with the layouts. Root 3 gets an attribute
// of its own because the parsed root has none that could show whether attributes survive.
TEST(LayoutSet, ClearXmlEmptiesEveryRootButKeepsItsOwnAttributes) {
  CSkinpress s;
  for (int i = 0; i < kLayoutCount; ++i) parseInto(s.layoutRoots[i], kLookupLayout);
  parseInto(s.projectRoot, kLookupLayout);
  parseInto(s.configRoot, kLookupLayout);
  s.layoutRoots[3].AddAttribute(u"a", u"1");
  s.ClearXml();
  for (int i = 0; i < kLayoutCount; ++i) EXPECT_EQ(s.layoutRoots[i].childCount(), 0u) << i;
  EXPECT_EQ(s.projectRoot.childCount(), 0u);
  EXPECT_EQ(s.configRoot.childCount(), 0u);
  EXPECT_EQ(s.layoutRoots[3].name, u"Skin");
  EXPECT_EQ(values(&s.layoutRoots[3]), std::vector<std::u16string>{u"1"});
}

// The map's key becomes the file name with ".xml" added, and its value is the tree to write. The
// trees are local variables here, so writing must not take ownership of them. The expected text is
// the complete file: no XML declaration, a space after each attribute and a CR LF line end.
TEST(LayoutSet, CreateXmlWritesEachTreeIntoANewFolder) {
  TempFolder dir;
  _tagXMLNode a(u"A", u"");
  a.AddAttribute(u"x", u"1");
  _tagXMLNode b(u"B", u"");
  const LayoutMap map{{u"Lyric", &b}, {u"Control", &a}};
  EXPECT_EQ(CSkinpress::CreateXml(dir.engineFolder() + u"skin", map), 1);
  EXPECT_EQ(dir.read("skin/Control.xml"), "<A x=\"1\" ></A>\r\n");
  EXPECT_EQ(dir.read("skin/Lyric.xml"), "<B ></B>\r\n");
  // A folder given with its separator gets no second one.
  EXPECT_EQ(CSkinpress::CreateXml(dir.engineFolder() + u"other/", map), 1);
  EXPECT_EQ(dir.read("other/Control.xml"), "<A x=\"1\" ></A>\r\n");
}

// An existing folder is refused even when it is empty, so CreateXml cannot add to or overwrite a
// skin that is already there.
TEST(LayoutSet, CreateXmlOnAnExistingFolderWritesNothing) {
  TempFolder dir;
  std::filesystem::create_directory(dir.path() / "Skin");
  _tagXMLNode a(u"A", u"");
  EXPECT_EQ(CSkinpress::CreateXml(dir.engineFolder() + u"Skin", LayoutMap{{u"Control", &a}}), 0);
  // The folder is recognised without regard to case, as on the player's platform.
  EXPECT_EQ(CSkinpress::CreateXml(dir.engineFolder() + u"skin", LayoutMap{{u"Control", &a}}), 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "Skin"));
}

TEST(LayoutSet, CreateXmlReportsAFolderThatCannotBeMade) {
  TempFolder dir;
  _tagXMLNode a(u"A", u"");
  // Only one level is created: a missing parent folder means nothing is written.
  EXPECT_EQ(CSkinpress::CreateXml(dir.engineFolder() + u"missing/skin", LayoutMap{{u"Control", &a}}), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

// The map owns its nodes once they are released into it. One tree is listed twice and one entry
// points to a node inside that tree, which goes away with it, so the removal has to work out which
// nodes are separate roots before it frees anything. After the call the raw pointers here must not
// be used.
TEST(LayoutSet, RemoveAllNodeDestroysEachElementOnceAndEmptiesTheMap) {
  // Heap elements handed over by the map's user; AddressSanitizer reports a
  // leak or a double free if any is released wrongly.
  _tagXMLNode* a = _tagXMLNode::CreateNode(u"A").release();
  buildChain(*a, 1000);
  _tagXMLNode* b = _tagXMLNode::CreateNode(u"B").release();
  _tagXMLNode* inA = a->childAt(0)->childAt(0);
  LayoutMap map{{u"a", a}, {u"alsoA", a}, {u"b", b}, {u"inside", inA}, {u"null", nullptr}};
  CSkinpress::RemoveAllNode(&map);
  EXPECT_TRUE(map.empty());
  CSkinpress::RemoveAllNode(nullptr);
}

// Unlike CreateXml, this writes a single file into a folder that must already exist. It returns 1
// on success and 0 when the file cannot be opened.
TEST(LayoutSet, WriteXmlFileReportsAFolderThatDoesNotExist) {
  TempFolder dir;
  _tagXMLNode a(u"A", u"");
  EXPECT_EQ(CSkinpress::WriteXmlFile(dir.engineFolder() + u"missing/a.xml", &a), 0);
  EXPECT_EQ(CSkinpress::WriteXmlFile(dir.engineFolder() + u"a.xml", &a), 1);
  EXPECT_EQ(dir.read("a.xml"), "<A ></A>\r\n");
}

}  // namespace
