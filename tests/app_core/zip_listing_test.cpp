#include "app/core/save/zip_listing.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/archive/zip_builder.h"
#include "tests/support/temp_folder.h"

namespace {

using archive_testing::buildZip;
using archive_testing::ZipMember;

class ZipListingTest : public ::testing::Test {
 protected:
  // The temporary stream closes at the end of its statement, so the bytes are on disk before the
  // path is returned. Reusing a name replaces the old content, which the loops below rely on.
  std::filesystem::path write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder.path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testing_support::TempFolder folder;
};

TEST_F(ZipListingTest, ListsFilesWithTheirSizesAndLeavesFoldersOut) {
  // Octal 040755 is a Unix directory mode; that member must not appear in the result.
  const std::vector<ZipMember> members = {
      {"Control.xml", std::string(1234, 'x')}, {"skins/", "", 040755}, {"skins/a.bmp", "abc"}};
  const auto listed = ListZipEntries(write("ok.zip", buildZip(members)));
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, (std::map<std::string, std::uint64_t>{{"Control.xml", 1234}, {"skins/a.bmp", 3}}));
}

TEST_F(ZipListingTest, DamagedArchivesAreNotListsAndNeverReadOutside) {
  const std::vector<ZipMember> members = {{"a.txt", std::string(300, 'a')}, {"b.txt", "bb"}};
  const std::string good = buildZip(members);
  // Every cut of the archive, and every byte of its end record and central
  // directory turned to 0xFF: an answer or nothing, never a read past the end.
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    const auto listed = ListZipEntries(write("cut.zip", good.substr(0, cut)));
    if (listed) {
      EXPECT_LE(listed->size(), 2u) << cut;
    }
  }
  // Covers the last 200 bytes, one damaged byte per pass. The size check keeps the unsigned
  // subtraction from wrapping on a shorter archive.
  for (std::size_t at = good.size() > 200 ? good.size() - 200 : 0; at < good.size(); ++at) {
    std::string damaged = good;
    damaged[at] = '\xFF';
    const auto listed = ListZipEntries(write("damaged.zip", damaged));
    if (listed) {
      EXPECT_LE(listed->size(), 2u) << at;
    }
  }
  EXPECT_FALSE(ListZipEntries(write("garbage.zip", std::string(5000, 'g'))));
  EXPECT_FALSE(ListZipEntries(write("empty.zip", "")));
  EXPECT_FALSE(ListZipEntries(folder.path() / "missing.zip"));
  EXPECT_FALSE(ListZipEntries(folder.path()));
}

TEST(FolderFiles, ListsRegularFilesByRelativeNameWithSizes) {
  testing_support::TempFolder folder;
  folder.write("a.xml", "12345");
  folder.write("sub/b.bmp", "12");
  // A folder without files must leave no entry.
  std::filesystem::create_directories(folder.path() / "emptyfolder");
  EXPECT_EQ(ListFolderFiles(folder.path()), (std::map<std::string, std::uint64_t>{{"a.xml", 5}, {"sub/b.bmp", 2}}));
  EXPECT_TRUE(ListFolderFiles(folder.path() / "missing").empty());
}

}  // namespace
