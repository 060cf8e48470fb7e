/*
 * Checks the conversion between engine text paths and native paths, the lookup that finds files
 * whatever the case of their names, and folder listing. The fixture tests build small trees under
 * a temporary root, ask for a name in some spelling and compare the result with the spelling on
 * disk. Several of them create names that differ only in case, so they need a case-sensitive file
 * system.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void touch(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    // The temporary stream closes at the end of the statement, so the file is on disk when touch
    // returns.
    std::ofstream(root_ / relative) << "x";
  }
  testing_support::TempFolder folder_;
  // Must stay below folder_: members are initialised in declaration order, and this reference is
  // bound from folder_.
  const fs::path& root_ = folder_.path();
};

TEST(NativePathTest, ConvertsTextAndSeparators) {
  EXPECT_EQ(NativePath(u"a\\b\\c.xml"), fs::path("a/b/c.xml"));
  EXPECT_EQ(NativePath(u"theme\\Basic13\\\\Lyric.xml"), fs::path("theme/Basic13//Lyric.xml"));
  // Korean folder names survive as UTF-8 bytes.
  EXPECT_EQ(NativePath(u"\uc2a4\ud0a8/x").string(), "\xec\x8a\xa4\xed\x82\xa8/x");
  EXPECT_EQ(EnginePath(fs::path("\xec\x8a\xa4\xed\x82\xa8/x")), u"\uc2a4\ud0a8/x");
}

TEST_F(FilesTest, ExactNameIsReturnedAsGiven) {
  touch("Theme/PlayList.xml");
  touch("Theme/playlist.xml");
  // Both spellings exist, so a lookup that ignored exact matches would return PlayList.xml for
  // both calls.
  EXPECT_EQ(ResolvePath(root_ / "Theme/playlist.xml"), root_ / "Theme/playlist.xml");
  EXPECT_EQ(ResolvePath(root_ / "Theme/PlayList.xml"), root_ / "Theme/PlayList.xml");
}

TEST_F(FilesTest, EachComponentIsMatchedWithoutRegardToCase) {
  touch("Theme/Basic13/PlayList_image.xml");
  EXPECT_EQ(ResolvePath(root_ / "theme/BASIC13/Playlist_Image.xml"), root_ / "Theme/Basic13/PlayList_image.xml");
  // Only the part that does not exist is looked up.
  EXPECT_EQ(ResolvePath(root_ / "Theme/basic13"), root_ / "Theme/Basic13");
}

TEST_F(FilesTest, SeveralMatchesPickTheFirstInSortedOrder) {
  touch("a/LYRIC.xml");
  touch("a/Lyric.xml");
  // Order is by byte value: "LYRIC" and "Lyric" first differ at Y (0x59) against y (0x79), so the
  // capitals win.
  EXPECT_EQ(ResolvePath(root_ / "a/lyric.xml"), root_ / "a/LYRIC.xml");
}

TEST_F(FilesTest, FileDoesNotHideFolderOfTheSameNameInAnotherCase) {
  touch("TEMPLATE3");  // a plain file, sorted first
  touch("template3/MireloBand.xml");
  // More components follow, so the match has to be a folder; taking the first sorted name,
  // TEMPLATE3, would end the search at a plain file.
  EXPECT_EQ(ResolvePath(root_ / "Template3/mirelobAND.xml"), root_ / "template3/MireloBand.xml");
}

TEST_F(FilesTest, NothingMatchingReturnsTheInputUnchanged) {
  touch("Theme/Lyric.xml");
  // In turn: no such file, no such folder, and a file used as a folder.
  const fs::path cases[] = {root_ / "Theme/Lyrics.xml", root_ / "Other/Lyric.xml", root_ / "Theme/Lyric.xml/x"};
  for (const fs::path& p : cases) EXPECT_EQ(ResolvePath(p), p) << p;
  EXPECT_EQ(ResolvePath(fs::path()), fs::path());
}

TEST_F(FilesTest, DoubledSeparatorIsHarmless) {
  touch("Theme/SkinConfig.xml");
  const fs::path joined = NativePath(EnginePath(root_) + u"/theme/" + u"/skinconfig.xml");
  const fs::path found = ResolvePath(joined);
  EXPECT_TRUE(fs::is_regular_file(found)) << found;
  EXPECT_EQ(fs::canonical(found), fs::canonical(root_ / "Theme/SkinConfig.xml"));
  // A trailing separator names the folder.
  EXPECT_TRUE(fs::is_directory(ResolvePath(NativePath(EnginePath(root_) + u"/THEME/"))));
}

TEST_F(FilesTest, RelativePathsResolveFromTheCurrentFolder) {
  touch("Data/File.txt");
  const fs::path saved = fs::current_path();
  // The current folder is process-wide, so it is restored before the check and before the fixture
  // goes away.
  fs::current_path(root_);
  const fs::path found = ResolvePath("data/file.TXT");
  fs::current_path(saved);
  EXPECT_EQ(found, fs::path("Data/File.txt"));
}

TEST_F(FilesTest, ListingIsSortedByFileName) {
  touch("list/b.xml");
  touch("list/B.xml");
  touch("list/a.xml");
  fs::create_directory(root_ / "list/c");
  std::vector<std::string> names;
  for (const fs::path& p : ListFolder(root_ / "list")) names.push_back(p.filename().string());
  // Capitals sort before small letters (B is 0x42, a is 0x61), and subfolders are listed along
  // with files.
  EXPECT_EQ(names, (std::vector<std::string>{"B.xml", "a.xml", "b.xml", "c"}));
  EXPECT_TRUE(ListFolder(root_ / "missing").empty());
}

}  // namespace
