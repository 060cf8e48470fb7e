// Loading the archive component by file name: the program folder first, then
// the search path (here the test's run path, which holds a copy with only the
// initialisation export); what is missing is reported, never a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/packwell_loader.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

fs::path canonical(const std::string& path) { return fs::weakly_canonical(fs::path(path)); }

TEST(PackwellLoader, ProgramFolderComesFirst) {
  PackwellLibrary library;
  const PackwellLoadResult result = library.load(PACKWELL_MODULE_DIR);
  ASSERT_EQ(result.status, PackwellLoadStatus::kLoaded) << result.message;
  EXPECT_TRUE(result.missingExports.empty());
  EXPECT_EQ(canonical(library.loadedPath()), canonical(PACKWELL_MODULE_DIR "/libPackwell.so"));
  EXPECT_TRUE(library.canPack());
  EXPECT_TRUE(library.canUnpack());
  EXPECT_EQ(library.init(), PACKWELL_OK);
}

TEST(PackwellLoader, SearchPathAndMissingExports) {
  TempFolder empty;
  TempFolder broken;
  std::ofstream(broken.path() / PackwellLibrary::kFileName) << "not a shared object";

  struct Case {
    const char* what;
    fs::path programFolder;
  };
  const Case cases[] = {
      {"no library in the program folder", empty.path()},
      {"unloadable file in the program folder", broken.path()},
      {"no program folder given", fs::path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PackwellLibrary library;
    const PackwellLoadResult result = library.load(c.programFolder);
    ASSERT_EQ(result.status, PackwellLoadStatus::kExportMissing) << result.message;
    EXPECT_EQ(result.missingExports, (std::vector<std::string>{"AddEx", "ExtractEx"}));
    EXPECT_EQ(canonical(library.loadedPath()), canonical(PACKWELL_STUB_DIR "/libPackwell.so"));
    // The export that is there still works; the others answer, not crash.
    EXPECT_EQ(library.init(), PACKWELL_OK);
    EXPECT_FALSE(library.canPack());
    EXPECT_FALSE(library.canUnpack());
    EXPECT_EQ(library.add(empty.path() / "a.zip", empty.path()), PACKWELL_ERR_UNAVAILABLE);
    EXPECT_EQ(library.extract(empty.path() / "a.zip", empty.path()), PACKWELL_ERR_UNAVAILABLE);
  }
}

TEST(PackwellLoader, MissingLibraryAndUnloadAnswerUnavailable) {
  TempFolder empty;
  PackwellLibrary library;
  const PackwellLoadResult missing = library.load(empty.path(), "libPackwellNowhere.so");
  EXPECT_EQ(missing.status, PackwellLoadStatus::kLibraryMissing);
  EXPECT_FALSE(missing.message.empty());
  EXPECT_TRUE(library.loadedPath().empty());

  // Loaded, then released: every wrapper falls back to the same answer.
  ASSERT_EQ(library.load(PACKWELL_MODULE_DIR).status, PackwellLoadStatus::kLoaded);
  library.unload();
  EXPECT_EQ(library.init(), PACKWELL_ERR_UNAVAILABLE);
  EXPECT_EQ(library.add(empty.path() / "a.zip", empty.path()), PACKWELL_ERR_UNAVAILABLE);
  EXPECT_EQ(library.extract(empty.path() / "a.zip", empty.path()), PACKWELL_ERR_UNAVAILABLE);
  EXPECT_TRUE(library.loadedPath().empty());
  EXPECT_FALSE(fs::exists(empty.path() / "a.zip"));
}

}  // namespace
