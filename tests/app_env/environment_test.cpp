#include "app/core/desktop/environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/core/desktop/whole_file.h"
#include "tests/app_env/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::FakeEnvironment;
using testing_support::TempFolder;
namespace fs = std::filesystem;

// The tests only compare names derived from this path and create nothing there.
const fs::path kProgram = "/opt/mirelo/lib/mirelo-skinmaker/MireloSkinMaker";

TEST(AppEnvironmentTest, ProgramFoldersLieBesideTheExecutableAndEndInASeparator) {
  const AppEnvironment environment(kProgram, FakeEnvironment({}));
  // Compared as strings because path equality ignores doubled separators, which would hide a badly
  // joined folder.
  EXPECT_EQ(environment.GetProgramFolder().string(), "/opt/mirelo/lib/mirelo-skinmaker/");
  EXPECT_EQ(environment.themeFolder().string(), "/opt/mirelo/lib/mirelo-skinmaker/theme/Basic13/");
  EXPECT_EQ(environment.templatesFolder().string(), "/opt/mirelo/lib/mirelo-skinmaker/template/template/");
  EXPECT_EQ(environment.streamFolder().string(), "/opt/mirelo/lib/mirelo-skinmaker/stream/");
  EXPECT_EQ(environment.iconFile().string(), "/opt/mirelo/lib/mirelo-skinmaker/MireloSkinMaker.png");
}

TEST(AppEnvironmentTest, FromProcessNamesTheRunningExecutable) {
  const AppEnvironment environment = AppEnvironment::FromProcess();
  ASSERT_TRUE(environment.programPath().is_absolute());
  // equivalent() follows links and compares the files themselves, so it would also accept
  // /proc/self/exe as the answer; the symlink check below rules that out.
  EXPECT_TRUE(fs::equivalent(environment.programPath(), "/proc/self/exe"));
  EXPECT_FALSE(fs::is_symlink(environment.programPath()));
}

// One row of input variables and the folders expected from them. `configDirs` is compared as a
// vector, so its order counts.
struct FolderCase {
  const char* name;
  std::map<std::string, std::string> variables;
  const char* configHome;
  const char* dataHome;
  std::vector<fs::path> configDirs;
  const char* runtime;
};

TEST(AppEnvironmentTest, FoldersFollowTheXdgVariablesAndTheirDefaults) {
  // The runtime folder falls back from XDG_RUNTIME_DIR to TMPDIR to /tmp, skipping values that are
  // empty or relative. A config list is filtered entry by entry: "rel:/s2::" keeps only /s2, while
  // "a:b" keeps nothing and so gives the default /etc/xdg. Without an absolute HOME the defaults
  // hang from the root, as in /.config.
  const FolderCase cases[] = {
      {"defaults under HOME", {{"HOME", "/home/u"}}, "/home/u/.config", "/home/u/.local/share", {"/etc/xdg"}, "/tmp"},
      {"every variable set",
       {{"HOME", "/home/u"},
        {"XDG_CONFIG_HOME", "/c"},
        {"XDG_DATA_HOME", "/d/"},
        {"XDG_CONFIG_DIRS", "/s1:/s2/"},
        {"XDG_RUNTIME_DIR", "/run/user/7"}},
       "/c",
       "/d",
       {"/s1", "/s2"},
       "/run/user/7"},
      {"relative values are ignored",
       {{"HOME", "/home/u"},
        {"XDG_CONFIG_HOME", "rel/c"},
        {"XDG_DATA_HOME", "./d"},
        {"XDG_CONFIG_DIRS", "rel:/s2::"},
        {"XDG_RUNTIME_DIR", "run"},
        {"TMPDIR", "/var/tmp"}},
       "/home/u/.config",
       "/home/u/.local/share",
       {"/s2"},
       "/var/tmp"},
      {"empty values count as unset",
       {{"HOME", "/home/u"},
        {"XDG_CONFIG_HOME", ""},
        {"XDG_DATA_HOME", ""},
        {"XDG_CONFIG_DIRS", ""},
        {"XDG_RUNTIME_DIR", ""},
        {"TMPDIR", ""}},
       "/home/u/.config",
       "/home/u/.local/share",
       {"/etc/xdg"},
       "/tmp"},
      {"only relative config dirs",
       {{"HOME", "/home/u"}, {"XDG_CONFIG_DIRS", "a:b"}, {"TMPDIR", "tmp"}},
       "/home/u/.config",
       "/home/u/.local/share",
       {"/etc/xdg"},
       "/tmp"},
      {"no HOME", {}, "/.config", "/.local/share", {"/etc/xdg"}, "/tmp"},
      {"relative HOME", {{"HOME", "home/u"}}, "/.config", "/.local/share", {"/etc/xdg"}, "/tmp"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const AppEnvironment environment(kProgram, FakeEnvironment(c.variables));
    EXPECT_EQ(environment.configHome(), fs::path(c.configHome));
    // A trailing slash counts as an extra empty element in path equality, so "/d/" from the
    // variable has to come back as "/d" to match.
    EXPECT_EQ(environment.dataHome(), fs::path(c.dataHome));
    EXPECT_EQ(environment.configDirs(), c.configDirs);
    EXPECT_EQ(environment.runtimeFolder(), fs::path(c.runtime));
    EXPECT_EQ(environment.GetAppDataFolder(), fs::path(c.dataHome) / "Quillon/MireloSkinMaker");
    EXPECT_EQ(environment.settingsFile(), fs::path(c.configHome) / "Quillon/MireloSkinMaker.conf");
  }
}

TEST(AppEnvironmentTest, AppDataFolderHasNoTrailingSeparator) {
  const AppEnvironment environment(kProgram, FakeEnvironment({{"XDG_DATA_HOME", "/d/"}}));
  EXPECT_EQ(environment.GetAppDataFolder().string(), "/d/Quillon/MireloSkinMaker");
}

TEST(AppEnvironmentTest, DocumentsFolderComesFromUserDirsElseHome) {
  struct Case {
    const char* name;
    const char* userDirs;  // nullptr: no file
    const char* expected;
  };
  // Rejected lines leave the documents folder at HOME. $HOME is replaced only when a slash
  // follows: "$HOME/Docs" gives /home/u/Docs, whereas "$HOMEDocs" is dropped. Trailing slashes go,
  // so "$HOME/" gives /home/u. In the escaped case the file holds \" inside the quotes, which
  // yields a plain quote character in the name.
  const Case cases[] = {
      {"no user-dirs.dirs", nullptr, "/home/u"},
      {"under HOME", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "/home/u/Docs"},
      {"absolute", "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
      {"relative is ignored", "XDG_DOCUMENTS_DIR=\"Docs\"\n", "/home/u"},
      {"$HOME glued to a name is not HOME", "XDG_DOCUMENTS_DIR=\"$HOMEDocs\"\n", "/home/u"},
      {"HOME itself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/u"},
      {"unquoted is not the form", "XDG_DOCUMENTS_DIR=$HOME/Docs\n", "/home/u"},
      {"no closing quote", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\n", "/home/u"},
      {"comment", "# XDG_DOCUMENTS_DIR=\"/x\"\n", "/home/u"},
      {"among the other folders, Korean name",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_DOCUMENTS_DIR=\"$HOME/문서\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/home/u/문서"},
      {"escaped quote", "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", "/home/u/My \"Docs\""},
      {"blanks around the equals sign", "  XDG_DOCUMENTS_DIR = \"/srv/d\"\n", "/srv/d"},
      {"the last valid line wins", "XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"bad\"\nXDG_DOCUMENTS_DIR=\"/b\"\n",
       "/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // The file sits directly in the config home, not in the Quillon subfolder that holds the .conf
    // files.
    if (c.userDirs) folder.write("config/user-dirs.dirs", c.userDirs);
    const AppEnvironment environment(
        kProgram, FakeEnvironment({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", (folder.path() / "config").string()}}));
    EXPECT_EQ(environment.documentsFolder(), fs::path(c.expected));
  }
}

// The player's folder is read from the user's file first, then from each
// system folder in order; a file without the key passes on to the next.
class PlayerRootDirTest : public ::testing::Test {
 protected:
  // Maps the three names accepted by writeConf to search positions: `user` is the config home,
  // then `system1` and `system2` follow in the colon-separated list.
  AppEnvironment environment() const {
    return AppEnvironment(kProgram, FakeEnvironment({{"HOME", "/home/u"},
                                                     {"XDG_CONFIG_HOME", (folder_.path() / "user").string()},
                                                     {"XDG_CONFIG_DIRS", (folder_.path() / "system1").string() + ":" +
                                                                             (folder_.path() / "system2").string()}}));
  }
  void writeConf(const char* where, const char* text) const {
    folder_.write(fs::path(where) / "Quillon/Mirelo.conf", text);
  }

  TempFolder folder_;
};

TEST_F(PlayerRootDirTest, NoFileGivesTheEmptyString) { EXPECT_EQ(environment().ReadPlayerRootDir(), u""); }

TEST_F(PlayerRootDirTest, UserFileWinsOverSystemFiles) {
  writeConf("user", "[General]\nRootDir=/home/u/Mirelo\n");
  writeConf("system1", "[General]\nRootDir=/opt/Mirelo\n");
  EXPECT_EQ(environment().ReadPlayerRootDir(), u"/home/u/Mirelo");
}

TEST_F(PlayerRootDirTest, SystemFoldersAreTriedInOrder) {
  // This file exists but lacks RootDir, and system1 has no file yet, so the search has to run on
  // to system2.
  writeConf("user", "[General]\nrecentOpenPath=/x/\n");
  writeConf("system2", "[General]\nRootDir=/opt/second\n");
  EXPECT_EQ(environment().ReadPlayerRootDir(), u"/opt/second");
  // Once system1 has the key it takes precedence over system2. The quotes around the value are not
  // part of the result, and the UTF-8 text comes back as UTF-16.
  writeConf("system1", "[General]\nRootDir=\"/opt/미렐로 플레이어\"\n");
  EXPECT_EQ(environment().ReadPlayerRootDir(), u"/opt/미렐로 플레이어");
}

TEST_F(PlayerRootDirTest, UnreadableUserFileIsPassedOver) {
  fs::create_directories(folder_.path() / "user/Quillon/Mirelo.conf");  // a folder in the file's place
  writeConf("system1", "[General]\nRootDir=/opt/Mirelo\n");
  EXPECT_EQ(environment().ReadPlayerRootDir(), u"/opt/Mirelo");
}

TEST_F(PlayerRootDirTest, AnOversizedFileIsPassedOver) {
  std::string big = "[General]\nRootDir=/home/u/Mirelo\n";
  big.resize(kMaxConfigFileBytes + 1, '\n');
  writeConf("user", big.c_str());
  writeConf("system1", "[General]\nRootDir=/opt/Mirelo\n");
  EXPECT_EQ(environment().ReadPlayerRootDir(), u"/opt/Mirelo");
}

TEST_F(PlayerRootDirTest, SaveDialogStartsInDocumentsEvenWithThePlayerInstalled) {
  // RootDir is set so that the player's folder is available as a wrong answer; the save dialog
  // must still start in the documents folder.
  writeConf("user", "[General]\nRootDir=/opt/Mirelo\n");
  folder_.write("user/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  EXPECT_EQ(environment().GetSaveInitialFolder(), fs::path("/home/u/Documents"));
}

// "recentOpenPath" lives in the user's settings file, which the first stored
// folder creates.
class RecentOpenPathTest : public ::testing::Test {
 protected:
  // The temporary folder is itself the config home, so the settings file is
  // Quillon/MireloSkinMaker.conf below it.
  AppEnvironment environment() const {
    return AppEnvironment(kProgram,
                          FakeEnvironment({{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", folder_.path().string()}}));
  }

  TempFolder folder_;
};

TEST_F(RecentOpenPathTest, WithoutTheFileTheFirstFolderCreatesIt) {
  EXPECT_FALSE(environment().readRecentOpenPath());
  environment().writeRecentOpenPath("/home/u/Pictures/");
  EXPECT_EQ(folder_.read("Quillon/MireloSkinMaker.conf"), "[General]\nrecentOpenPath=/home/u/Pictures/\n");
  EXPECT_EQ(environment().readRecentOpenPath(), fs::path("/home/u/Pictures/"));
}

TEST_F(RecentOpenPathTest, AnExistingFileTakesTheValueAndKeepsTheRest) {
  folder_.write("Quillon/MireloSkinMaker.conf", "[General]\nwindowState=3\n\n[Colours]\nlast=ff0000\n");
  environment().writeRecentOpenPath("/home/u/사진, 2024/");
  EXPECT_EQ(folder_.read("Quillon/MireloSkinMaker.conf"),
            "[General]\nrecentOpenPath=\"/home/u/사진, 2024/\"\nwindowState=3\n\n[Colours]\nlast=ff0000\n");
  EXPECT_EQ(environment().readRecentOpenPath(), fs::path("/home/u/사진, 2024/"));

  environment().writeRecentOpenPath("/srv/photos/");
  EXPECT_EQ(environment().readRecentOpenPath(), fs::path("/srv/photos/"));
  EXPECT_EQ(folder_.read("Quillon/MireloSkinMaker.conf"),
            "[General]\nrecentOpenPath=/srv/photos/\nwindowState=3\n\n[Colours]\nlast=ff0000\n");
}

TEST_F(RecentOpenPathTest, AnEmptyFileTakesTheValue) {
  folder_.write("Quillon/MireloSkinMaker.conf", "");
  environment().writeRecentOpenPath("/p/");
  EXPECT_EQ(folder_.read("Quillon/MireloSkinMaker.conf"), "[General]\nrecentOpenPath=/p/\n");
}

TEST_F(RecentOpenPathTest, AFolderInTheFilesPlaceIsNeitherReadNorReplaced) {
  fs::create_directories(folder_.path() / "Quillon/MireloSkinMaker.conf");
  EXPECT_FALSE(environment().readRecentOpenPath());
  environment().writeRecentOpenPath("/p/");
  EXPECT_TRUE(fs::is_directory(folder_.path() / "Quillon/MireloSkinMaker.conf"));
}

}  // namespace
