#include "platform/file_operations.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::span<const std::uint8_t> bytes(const std::string& text) {
  return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Removes a tree through folder descriptors, which no path length limits.
void removeTreeAt(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) {
    ::unlinkat(parent, name, 0);
    return;
  }
  DIR* folder = ::fdopendir(fd);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(folder))
    if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
  for (const std::string& entry : names) removeTreeAt(::dirfd(folder), entry.c_str());
  ::closedir(folder);
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

TEST(DeleteFolderTreeTest, RemovesEverythingBelowButNoFileOrLinkedFolder) {
  TempFolder temp;
  temp.write("work/a.txt", "a");
  temp.write("work/sub/deeper/b.txt", "b");
  fs::permissions(temp.path() / "work/a.txt", fs::perms::owner_read);
  temp.write("outside/kept.txt", "kept");
  fs::create_directory_symlink(temp.path() / "outside", temp.path() / "work" / "link");
  EXPECT_TRUE(DeleteFolderTree(temp.path() / "work"));
  EXPECT_FALSE(fs::exists(temp.path() / "work"));
  // The link went, not what it pointed at.
  EXPECT_EQ(temp.read("outside/kept.txt"), "kept");
  // A file, a link to a folder, or nothing at all is not a folder to remove.
  temp.write("file.txt", "x");
  int error = 0;
  EXPECT_FALSE(DeleteFolderTree(temp.path() / "file.txt", &error));
  EXPECT_EQ(error, ENOTDIR);
  EXPECT_TRUE(fs::exists(temp.path() / "file.txt"));
  fs::create_directory_symlink(temp.path() / "outside", temp.path() / "folder-link");
  EXPECT_FALSE(DeleteFolderTree(temp.path() / "folder-link"));
  EXPECT_EQ(temp.read("outside/kept.txt"), "kept");
  EXPECT_FALSE(DeleteFolderTree(temp.path() / "missing"));
}

TEST(DeleteFolderTreeTest, GoesOnPastWhatItCannotRemoveAndThenFails) {
  // A branch deeper than the longest path the system takes cannot be
  // removed by path (also as root); everything beside it still goes.
  TempFolder temp;
  temp.write("work/a.txt", "a");
  temp.write("work/z/z.txt", "z");
  const std::string longName(200, 'd');
  int fd = ::open((temp.path() / "work").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int depth = 0; depth < 25; ++depth) {
    ASSERT_EQ(::mkdirat(fd, longName.c_str(), 0700), 0);
    const int next = ::openat(fd, longName.c_str(), O_RDONLY | O_DIRECTORY);
    ::close(fd);
    fd = next;
    ASSERT_GE(fd, 0);
  }
  const int deep = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0600);
  ::close(fd);
  ASSERT_GE(deep, 0);
  ::close(deep);

  int error = 0;
  EXPECT_FALSE(DeleteFolderTree(temp.path() / "work", &error));
  EXPECT_EQ(error, ENAMETOOLONG);
  EXPECT_FALSE(fs::exists(temp.path() / "work" / "a.txt"));
  EXPECT_FALSE(fs::exists(temp.path() / "work" / "z")) << "stopped at the first failure";
  EXPECT_TRUE(fs::exists(temp.path() / "work" / longName));
  removeTreeAt(AT_FDCWD, (temp.path() / "work").c_str());
}

TEST(WriteNewFileTest, WritesOnlyANewFileAndSaysWhy) {
  TempFolder temp;
  EXPECT_EQ(WriteNewFile(temp.path() / "a.bin", bytes("abc")), 0);
  EXPECT_EQ(temp.read("a.bin"), "abc");
  EXPECT_EQ(WriteNewFile(temp.path() / "a.bin", bytes("new")), EEXIST);
  EXPECT_EQ(temp.read("a.bin"), "abc");
  EXPECT_EQ(WriteNewFile(temp.path() / "missing" / "a.bin", bytes("x")), ENOENT);
  EXPECT_EQ(WriteNewFile(temp.path() / std::string(256, 'n'), bytes("x")), ENAMETOOLONG);
}

TEST(MoveWithoutReplacingTest, NeverReplaces) {
  TempFolder temp;
  temp.write("new.skm", "new");
  temp.write("old.skm", "old");
  EXPECT_EQ(MoveWithoutReplacing(temp.path() / "new.skm", temp.path() / "old.skm"), EEXIST);
  EXPECT_EQ(temp.read("old.skm"), "old");
  EXPECT_EQ(temp.read("new.skm"), "new");
  EXPECT_EQ(MoveWithoutReplacing(temp.path() / "new.skm", temp.path() / "moved.skm"), 0);
  EXPECT_EQ(temp.read("moved.skm"), "new");
  EXPECT_FALSE(fs::exists(temp.path() / "new.skm"));
  EXPECT_EQ(MoveWithoutReplacing(temp.path() / "gone.skm", temp.path() / "other.skm"), ENOENT);
}

}  // namespace
