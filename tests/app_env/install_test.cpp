// Installs this build into a temporary prefix and checks that the program
// folder holds what the program looks for beside itself, and that the
// installed desktop entry and MIME package are what its registration writes.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/core/desktop/environment.h"
#include "app/core/desktop/file_association.h"
#include "tests/app_env/fake_environment.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::FakeEnvironment;
using testing_support::TempFolder;
namespace fs = std::filesystem;

#ifdef SKINPRESS_HAS_PROGRAM
constexpr bool kHasProgram = true;
#else
constexpr bool kHasProgram = false;
#endif

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a program with this process's output, so a failing install shows why.
bool RunsCleanly(std::vector<std::string> argv) {
  std::vector<char*> arguments;
  for (std::string& argument : argv) arguments.push_back(argument.data());
  arguments.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) return false;
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One install per test binary run, shared by its tests.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempFolder;
    // The prefix has a blank in it, as user prefixes may.
    root_ = prefix_->path() / "prefix dir";
    installed_ = RunsCleanly({SKINPRESS_CMAKE_COMMAND, "--install", SKINPRESS_BUILD_DIR, "--prefix", root_.string(),
                              "--component", "program"});
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

  static fs::path programFolder() { return root_ / "lib/mirelo-skinmaker"; }
  static fs::path program() { return programFolder() / "MireloSkinMaker"; }

  static inline TempFolder* prefix_ = nullptr;
  static inline fs::path root_;
  static inline bool installed_ = false;
};

TEST_F(InstallTest, ProgramFolderHoldsTheLibrariesIconAndDataFolders) {
  const AppEnvironment environment(program(), FakeEnvironment({}));
  EXPECT_TRUE(fs::is_regular_file(programFolder() / "libSkinpress.so.0"));
  EXPECT_TRUE(fs::exists(programFolder() / "libSkinpress.so"));
  EXPECT_TRUE(fs::is_regular_file(programFolder() / "libPackwell.so"));
  EXPECT_EQ(ReadFile(environment.iconFile()),
            ReadFile(fs::path(SKINPRESS_SOURCE_DIR) / "app/resources/icon/MireloSkinMaker.png"));

  // Every data file, where the program's folder functions say it is.
  const fs::path data = fs::path(SKINPRESS_SOURCE_DIR) / "data";
  const std::pair<fs::path, fs::path> folders[] = {
      {data / "theme/Basic13", environment.themeFolder()},
      {data / "template/template", environment.templatesFolder()},
      {data / "stream", environment.streamFolder()},
      {data / "sample", environment.GetProgramFolder() / "sample"},
  };
  for (const auto& [source, installed] : folders) {
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const fs::path copy = installed / fs::relative(entry.path(), source);
      EXPECT_EQ(ReadFile(copy), ReadFile(entry.path())) << copy;
    }
    EXPECT_GT(files, 0u) << source;
  }
  EXPECT_EQ(ReadFile(root_ / "share/icons/hicolor/256x256/apps/MireloSkinMaker.png"), ReadFile(environment.iconFile()));
}

TEST_F(InstallTest, ProgramIsReachedFromBinAndFindsItsLibrariesBesideItself) {
  if (!kHasProgram) GTEST_SKIP() << "the build has no MireloSkinMaker target yet";
  struct stat info {};
  ASSERT_EQ(::stat(program().c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  const fs::path link = root_ / "bin/MireloSkinMaker";
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::read_symlink(link).is_relative());
  EXPECT_EQ(fs::canonical(link), fs::canonical(program()));
  // The run path names the program's own folder.
  EXPECT_NE(ReadFile(program()).find("$ORIGIN"), std::string::npos);
}

TEST_F(InstallTest, InstalledAssociationFilesAreWhatTheProgramRegisters) {
  // The program's environment once installed; its own data folder is the
  // installed share folder, so the installed files are checked as they are.
  TempFolder user;
  const AppEnvironment installed(program(), FakeEnvironment({{"XDG_DATA_HOME", (root_ / "share").string()},
                                                             {"XDG_CONFIG_HOME", (user.path() / "config").string()}}));
  const AssociationFiles files = AssociationFilesOf(installed);
  EXPECT_EQ(ReadFile(files.desktopEntry), DesktopEntryText(installed));
  EXPECT_EQ(ReadFile(files.mimePackage), MimePackageText());

  // Without the default-application line the question still comes; with it,
  // the installed files pass the check as they are.
  EXPECT_TRUE(CheckFileAssociation(installed));
  user.write("config/mimeapps.list",
             "[Default Applications]\napplication/x-mirelo-skin-project=MireloSkinMaker.desktop\n");
  EXPECT_FALSE(CheckFileAssociation(installed));

  // And the program's own registration in the user's folders agrees.
  const AppEnvironment registered(program(), FakeEnvironment({{"XDG_DATA_HOME", (user.path() / "data").string()},
                                                              {"XDG_CONFIG_HOME", (user.path() / "config").string()}}));
  ASSERT_TRUE(RegisterFileAssociation(registered, [](const std::vector<std::string>&) {}));
  EXPECT_FALSE(CheckFileAssociation(registered));
  EXPECT_EQ(ReadFile(AssociationFilesOf(registered).desktopEntry), ReadFile(files.desktopEntry));
  EXPECT_EQ(ReadFile(AssociationFilesOf(registered).mimePackage), ReadFile(files.mimePackage));
}

}  // namespace
