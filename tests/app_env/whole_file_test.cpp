#include "app/core/desktop/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::TempFolder;
namespace fs = std::filesystem;

TEST(ReadWholeFileTest, NeedsARegularFileAndTheAccessAskedFor) {
  TempFolder folder;
  folder.write("a.conf", "x=1\n");
  EXPECT_EQ(ReadWholeFile(folder.path() / "a.conf", FileAccess::kReadWrite), "x=1\n");
  EXPECT_FALSE(ReadWholeFile(folder.path() / "missing.conf", FileAccess::kRead));
  fs::create_directory(folder.path() / "dir.conf");
  EXPECT_FALSE(ReadWholeFile(folder.path() / "dir.conf", FileAccess::kRead));
  EXPECT_FALSE(ReadWholeFile(folder.path() / "dir.conf", FileAccess::kReadWrite));
}

TEST(ReadWholeFileTest, AFileAboveTheSizeBoundIsNotRead) {
  TempFolder folder;
  for (const std::uintmax_t size : {kMaxConfigFileBytes, kMaxConfigFileBytes + 1}) {
    SCOPED_TRACE(size);
    folder.write("mimeapps.list", std::string(size, 'x'));
    EXPECT_EQ(ReadWholeFile(folder.path() / "mimeapps.list", FileAccess::kRead).has_value(),
              size <= kMaxConfigFileBytes);
  }
}

TEST(WriteFileAtomicallyTest, ReplacesTheFileAndKeepsItsPermissions) {
  TempFolder folder;
  const fs::path file = folder.path() / "MireloSkinMaker.conf";
  folder.write("MireloSkinMaker.conf", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(WriteFileAtomically(file, "new text"));
  EXPECT_EQ(folder.read("MireloSkinMaker.conf"), "new text");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

TEST(WriteFileAtomicallyTest, NewFilesGetReadableMode) {
  TempFolder folder;
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "new.list", "x"));
  struct stat info {};
  ASSERT_EQ(::stat((folder.path() / "new.list").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(WriteFileAtomicallyTest, ASymlinkKeepsPointingAtTheReplacedTarget) {
  TempFolder folder;
  folder.write("dotfiles/MireloSkinMaker.conf", "old");
  fs::create_symlink(folder.path() / "dotfiles/MireloSkinMaker.conf", folder.path() / "link.conf");
  ASSERT_TRUE(WriteFileAtomically(folder.path() / "link.conf", "new"));
  EXPECT_TRUE(fs::is_symlink(folder.path() / "link.conf"));
  EXPECT_EQ(folder.read("dotfiles/MireloSkinMaker.conf"), "new");
}

TEST(WriteFileAtomicallyTest, FailsWithoutTouchingAnythingWhenTheFolderIsMissing) {
  TempFolder folder;
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "missing/x.conf", "x"));
  EXPECT_TRUE(ListFolder(folder.path()).empty());
}

TEST(WriteFileAtomicallyTest, AFolderInTheFilesPlaceIsNotReplaced) {
  TempFolder folder;
  fs::create_directory(folder.path() / "x.conf");
  EXPECT_FALSE(WriteFileAtomically(folder.path() / "x.conf", "x"));
  EXPECT_TRUE(fs::is_directory(folder.path() / "x.conf"));
  EXPECT_EQ(ListFolder(folder.path()).size(), 1u);
}

}  // namespace
