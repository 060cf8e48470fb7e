#include "app/core/helpers/skin_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/core/desktop/environment.h"
#include "app/core/jobs/skin_maker_job.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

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
  EXPECT_FALSE(CheckPackageReadability(home.path() / "garbage.ssk", environment).ok);
}

}  // namespace
