#include "app/core/save/save_work.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/core/desktop/trash.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

// Runs `work` in a child that ends without any destructor, as a kill would.
void inKilledProcess(const std::function<void()>& work) {
  const pid_t child = ::fork();
  if (child == 0) {
    work();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

struct Folders {
  TempFolder temp;
  fs::path out() const { return temp.path() / "out"; }
  fs::path notes() const { return temp.path() / "data" / "saves"; }
  fs::path trash() const { return temp.path() / "data" / "Trash"; }
  Folders() { fs::create_directories(out()); }
};

TEST(SaveWorkTest, AFinishedSaveLeavesNothing) {
  Folders f;
  int error = -1;
  {
    std::unique_ptr<SaveWork> work = SaveWork::create(f.out(), f.notes(), error);
    ASSERT_TRUE(work) << error;
    EXPECT_EQ(work->folder().parent_path(), f.out());
    EXPECT_EQ(namesIn(work->folder()), std::set<std::string>{SaveWork::kMarker});
    f.temp.write("out/" + work->folder().filename().string() + "/skin/a.xml", "a");
  }
  EXPECT_EQ(namesIn(f.out()), std::set<std::string>{});
  EXPECT_FALSE(fs::exists(f.notes()));
}

TEST(SaveWorkTest, AKilledSaveIsUndoneAndRemovedButARunningOneIsLeftAlone) {
  Folders f;
  f.temp.write("out/Sunset.ssk", "the old package");
  f.temp.write("out/mine.txt", "the user's");
  inKilledProcess([&] {
    int error = 0;
    std::unique_ptr<SaveWork> work = SaveWork::create(f.out(), f.notes(), error);
    f.temp.write("out/" + work->folder().filename().string() + "/skin/Control.xml", "half");
    const std::optional<TrashedFile> trashed = MoveToTrash(f.out() / "Sunset.ssk", f.trash(), error);
    work->noteTrashed(*trashed);
    f.temp.write("out/Sunset.skm", "the new project");
    work->notePlaced(f.out() / "Sunset.skm");
    work.release();  // killed before the package was placed
  });
  // Leftovers of an older save beside the chosen file.
  f.temp.write("out/Other.ssk.part-a1B2c3", "half an archive");
  f.temp.write("out/Other.skm.part-0123456789abcdef", "half an archive");
  f.temp.write("out/notes.part-a1B2c3", "the user's");
  int error = 0;
  std::unique_ptr<SaveWork> running = SaveWork::create(f.out(), f.notes(), error);
  ASSERT_TRUE(running);
  const std::string runningName = running->folder().filename().string();

  EXPECT_EQ(CleanSaveLeftovers(f.notes(), {f.out()}), 1);
  EXPECT_EQ(namesIn(f.out()), (std::set<std::string>{"Sunset.ssk", "mine.txt", "notes.part-a1B2c3", runningName}));
  EXPECT_EQ(f.temp.read("out/Sunset.ssk"), "the old package");
  EXPECT_EQ(namesIn(f.trash() / "files"), std::set<std::string>{});
  EXPECT_EQ(namesIn(f.trash() / "info"), std::set<std::string>{});
  EXPECT_EQ(namesIn(f.notes()).size(), 1u) << "the running save's note";
  running.reset();
  EXPECT_EQ(namesIn(f.out()), (std::set<std::string>{"Sunset.ssk", "mine.txt", "notes.part-a1B2c3"}));
}

TEST(SaveWorkTest, AKilledSaveThatCommittedKeepsItsPair) {
  Folders f;
  f.temp.write("out/Sunset.ssk", "the old package");
  inKilledProcess([&] {
    int error = 0;
    std::unique_ptr<SaveWork> work = SaveWork::create(f.out(), f.notes(), error);
    const std::optional<TrashedFile> trashed = MoveToTrash(f.out() / "Sunset.ssk", f.trash(), error);
    work->noteTrashed(*trashed);
    f.temp.write("out/Sunset.ssk", "the new package");
    work->notePlaced(f.out() / "Sunset.ssk");
    work->commit();
    work.release();
  });
  EXPECT_EQ(CleanSaveLeftovers(f.notes(), {}), 1);
  EXPECT_EQ(f.temp.read("out/Sunset.ssk"), "the new package");
  EXPECT_EQ(namesIn(f.out()), std::set<std::string>{"Sunset.ssk"});
  EXPECT_EQ(f.temp.read("data/Trash/files/Sunset.ssk"), "the old package");
}

TEST(SaveWorkTest, OnlyOurOwnFoldersAreRemoved) {
  Folders f;
  // Killed between making the folder and naming its marker: ours.
  f.temp.write("out/.mirelo-save-ab12cd/.mirelo-save-marker", "");
  fs::create_directories(f.out() / ".mirelo-save-ef34gh");
  EXPECT_EQ(CleanSaveLeftovers(f.notes(), {f.out()}), 2);
  // Named like a work folder but without the marker, and not empty: the user's.
  f.temp.write("out/.mirelo-save-abcdef/mine.txt", "the user's");
  f.temp.write("out/.mirelo-save-longer-name/.mirelo-save", "");
  EXPECT_EQ(CleanSaveLeftovers(f.notes(), {f.out()}), 0);
  EXPECT_EQ(namesIn(f.out()), (std::set<std::string>{".mirelo-save-abcdef", ".mirelo-save-longer-name"}));
}

TEST(TrashTest, ATrashedFileCarriesItsOriginAndComesBack) {
  TempFolder temp;
  temp.write("out/my skin%.ssk", "bytes");
  temp.write("trash/files/my skin%.ssk", "an earlier one");
  int error = 0;
  const std::optional<TrashedFile> trashed =
      MoveToTrash(temp.path() / "out" / "my skin%.ssk", temp.path() / "trash", error);
  ASSERT_TRUE(trashed) << error;
  EXPECT_FALSE(fs::exists(temp.path() / "out" / "my skin%.ssk"));
  EXPECT_EQ(temp.read("trash/files/my skin%.ssk"), "an earlier one");
  EXPECT_EQ(trashed->file.parent_path(), temp.path() / "trash" / "files");
  EXPECT_EQ(temp.read(trashed->file.lexically_relative(temp.path())), "bytes");
  const std::string info = temp.read(trashed->info.lexically_relative(temp.path()));
  const std::string path = (temp.path() / "out").string() + "/my%20skin%25.ssk";
  EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + path + "\nDeletionDate=", 0), 0u) << info;
  EXPECT_EQ(trashed->info.filename().string(), trashed->file.filename().string() + ".trashinfo");
  EXPECT_EQ(RestoreFromTrash(*trashed), 0);
  EXPECT_EQ(temp.read("out/my skin%.ssk"), "bytes");
  EXPECT_FALSE(fs::exists(trashed->info));
  EXPECT_FALSE(MoveToTrash(temp.path() / "out" / "missing.ssk", temp.path() / "trash", error));
  EXPECT_EQ(error, ENOENT);
  // A name as long as a file name may be still fits with ".trashinfo".
  const std::string longName = std::string(246, 'n') + ".ssk";
  temp.write("out/" + longName, "long");
  const std::optional<TrashedFile> cut = MoveToTrash(temp.path() / "out" / longName, temp.path() / "trash", error);
  ASSERT_TRUE(cut) << error;
  EXPECT_EQ(cut->file.extension(), ".ssk");
  EXPECT_EQ(RestoreFromTrash(*cut), 0);
  EXPECT_EQ(temp.read("out/" + longName), "long");
}

}  // namespace
