#include "app/core/helpers/skin_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/core/desktop/environment.h"
#include "app/core/jobs/skin_maker_job.h"
#include "tests/app_core/save_testing.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Counts the failing items of windows other than 0; items of window 0 are left out whether they
// pass or not.
int failingSchemeTexts(const PackageCheck& check) {
  int n = 0;
  for (const ReadabilityItem& item : check.items) n += item.window != 0 && !item.passes ? 1 : 0;
  return n;
}

TEST(PackageCheck, ReportsTheSchemesOfTheProjectBesideTheSkinAndTheFixMakesThemRead) {
  testing_support::TempFolder home;
  const AppEnvironment environment =
      wizard_testing::TestEnvironment(wizard_testing::ProgramWithArchive(home.path()), home.path());
  MakeOptions options;
  options.picture = wizard_testing::kSourceDir / "data/sample/landscape.bmp";
  options.colour = RGB(24, 22, 40);  // dark: the derived texts are darker still
  options.output = home.path() / "out" / "Dark.ssk";
  fs::create_directories(options.output.parent_path());
  ASSERT_TRUE(MakeSkin(options, environment).ok);
  const PackageCheck dark = CheckPackageReadability(options.output, environment);
  ASSERT_TRUE(dark.ok) << dark.error;
  EXPECT_TRUE(dark.schemesKnown);
  EXPECT_GT(failingSchemeTexts(dark), 0);

  options.fixContrast = true;
  options.output = home.path() / "out" / "Fixed.ssk";
  ASSERT_TRUE(MakeSkin(options, environment).ok);
  const PackageCheck fixed = CheckPackageReadability(options.output, environment);
  ASSERT_TRUE(fixed.ok) << fixed.error;
  EXPECT_EQ(failingSchemeTexts(fixed), 0);

  // Without its project only what the skin itself shows is checked.
  const fs::path lone = home.path() / "Lone.ssk";
  fs::copy_file(options.output, lone);
  const PackageCheck alone = CheckPackageReadability(lone, environment);
  ASSERT_TRUE(alone.ok);
  EXPECT_FALSE(alone.schemesKnown);
  for (const ReadabilityItem& item : alone.items) EXPECT_EQ(item.backdrop, Backdrop::kPicture);

  EXPECT_FALSE(CheckPackageReadability(home.path() / "missing.ssk", environment).ok);
  std::ofstream(home.path() / "garbage.ssk") << "not a zip";
  const PackageCheck garbage = CheckPackageReadability(home.path() / "garbage.ssk", environment);
  EXPECT_FALSE(garbage.ok);
  // The package is named, not the folder it was unpacked into.
  EXPECT_NE(garbage.error.find("garbage.ssk"), std::string::npos) << garbage.error;
  EXPECT_EQ(garbage.error.find("mirelo-"), std::string::npos) << garbage.error;

  // A lone skin whose main window is missing or broken fails the check
  // instead of passing with nothing to say.
  const std::map<std::string, std::string> files = save_testing::archiveFiles(lone);
  struct Broken {
    const char* what;
    std::function<void(std::map<std::string, std::string>&)> change;
  };
  const Broken broken[] = {
      {"no Control.bmp", [](auto& f) { f.erase("Control.bmp"); }},
      {"no Control.xml", [](auto& f) { f.erase("Control.xml"); }},
      {"a Control.bmp of garbage", [](auto& f) { f["Control.bmp"] = "BM garbage"; }},
      {"a Control.xml without a window", [](auto& f) { f["Control.xml"] = "<Control ></Control>"; }},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    std::map<std::string, std::string> changed = files;
    b.change(changed);
    testing_support::TempFolder folder;
    for (const auto& [name, bytes] : changed) save_testing::writeFile(folder.path() / name, bytes);
    const fs::path package = home.path() / "Broken.ssk";
    fs::remove(package);
    ASSERT_TRUE(save_testing::packFolder(folder.path(), package));
    const PackageCheck check = CheckPackageReadability(package, environment);
    EXPECT_FALSE(check.ok);
    EXPECT_NE(check.error.find("Control"), std::string::npos) << check.error;
  }
}

}  // namespace
