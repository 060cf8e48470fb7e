// What step 2 shows and judges is what the save writes: for both skin types,
// every template and layout, and three generated pictures (flat dark, flat
// light, busy high-contrast noise), the type-0 preview's main picture is the
// viewer's drawing of the saved Control window pixel for pixel, the step-2
// readability list and `check` of the saved package give the same items with
// the same ratios, and after the fix (with a panel behind the texts no colour
// makes readable) every text passes `check`.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/core/drawing/finished_skin.h"
#include "app/core/drawing/skin_view.h"
#include "app/core/helpers/readability.h"
#include "app/core/helpers/skin_check.h"
#include "platform/image.h"
#include "platform/packwell_loader.h"
#include "platform/text.h"
#include "tests/app_core/save_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using save_testing::Placement;
using save_testing::runAtStep2;
using testing_support::TempFolder;

enum class Picture { kFlatDark, kFlatLight, kNoise };

struct Case {
  int skinType;
  int item;  // template number, or layout variant for skin type 1
  Picture picture;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << "skin type " << c.skinType << ", item " << c.item << ", picture " << static_cast<int>(c.picture);
}
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  static const char* const kPictures[] = {"FlatDark", "FlatLight", "Noise"};
  return std::string(info.param.skinType == ST_USEALLWINDOW ? "AllWindows" : "MainOnly") + "Item" +
         std::to_string(info.param.item) + kPictures[static_cast<int>(info.param.picture)];
}
std::vector<Case> everyCase() {
  std::vector<Case> all;
  for (const Picture p : {Picture::kFlatDark, Picture::kFlatLight, Picture::kNoise}) {
    for (int templ = 1; templ <= 5; ++templ) all.push_back({ST_USEONLYMAIN, templ, p});
    for (int layout = 0; layout <= 2; ++layout) all.push_back({ST_USEALLWINDOW, layout, p});
  }
  return all;
}

// 600 x 520: room for every template and the largest all-windows layout.
fs::path writePicture(const fs::path& folder, Picture kind) {
  CImage image = testing_support::makeImage(600, 520);
  std::mt19937 random(17);
  for (std::int32_t y = 0; y < image.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < image.GetWidth(); ++x) {
      COLORREF c = kind == Picture::kFlatDark ? RGB(24, 28, 40) : RGB(232, 230, 220);
      if (kind == Picture::kNoise) {
        // Each channel black or full: every text colour meets pixels it
        // cannot stand out from.
        const unsigned bits = random();
        c = RGB(bits & 1 ? 255 : 0, bits & 2 ? 255 : 0, bits & 4 ? 255 : 0);
      }
      testing_support::setPixelAt(image, x, y, c);
    }
  }
  const fs::path file = folder / "picture.bmp";
  EXPECT_EQ(image.Save(file), ImageStatus::kOk);
  return file;
}

std::string describe(const ReadabilityItem& item) {
  return std::to_string(item.window) + ":" + Utf16ToUtf8(item.item);
}

class SavedSkinParityTest : public ::testing::TestWithParam<Case> {};

TEST_P(SavedSkinParityTest, TheListThePreviewAndCheckJudgeTheSavedPixels) {
  const Case& c = GetParam();
  TempFolder out;
  const fs::path picture = writePicture(out.path(), c.picture);
  const Placement placement{c.skinType, c.item, 100, {3, 5}};

  // As it stands: the list and the preview before the save, then the package.
  {
    auto run = runAtStep2(picture, placement);
    const std::vector<ReadabilityItem> listed = run->setting.readability();
    ASSERT_FALSE(listed.empty());
    const FinishedSkin shown =
        DrawSkinBeingEdited(run->setting.sheetSources(), run->setting.skinpress(), run->setting.imageControl());
    ASSERT_NE(shown.window(0), nullptr);
    const CImage previewMain = shown.window(0)->image;

    const fs::path package = out.path() / "plain" / "Skin.ssk";
    fs::create_directories(package.parent_path());
    ASSERT_TRUE(run->save(package));

    // The viewer's drawing of the saved Control window.
    PackwellLibrary archive;
    archive.load(run->program.folder());
    archive.init();
    SkinView view;
    ASSERT_EQ(view.load(package, archive), SkinViewStatus::kOk) << view.errorMessage();
    const SkinWindowView* saved = view.findWindow("Control");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(testing_support::imagesEqual(previewMain, saved->image));

    const PackageCheck checked = CheckPackageReadability(package, run->environment);
    ASSERT_TRUE(checked.ok) << checked.error;
    ASSERT_EQ(checked.items.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      SCOPED_TRACE(describe(listed[i]));
      EXPECT_EQ(describe(checked.items[i]), describe(listed[i]));
      EXPECT_EQ(checked.items[i].text, listed[i].text);
      EXPECT_EQ(checked.items[i].background, listed[i].background);
      EXPECT_EQ(checked.items[i].ratio, listed[i].ratio);
      EXPECT_EQ(checked.items[i].passes, listed[i].passes);
    }
  }

  // Fixed, with a panel where no colour reads: everything passes in the
  // package; over the noise some text needed the panel. The undo brings
  // the list back as it was, and a second fix does it all again.
  auto run = runAtStep2(picture, placement);
  const std::vector<ReadabilityItem> before = run->setting.readability();
  bool panelNeeded = false;
  for (const ReadabilityItem& item : before) panelNeeded |= !item.colourCanFix;
  EXPECT_EQ(panelNeeded, c.picture == Picture::kNoise);
  EXPECT_TRUE(run->setting.canFixReadability(before));
  ASSERT_TRUE(run->setting.fixReadability());
  run->setting.undoReadabilityFix();
  const std::vector<ReadabilityItem> undone = run->setting.readability();
  ASSERT_EQ(undone.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(undone[i].text, before[i].text) << describe(before[i]);
    EXPECT_EQ(undone[i].ratio, before[i].ratio) << describe(before[i]);
  }
  ASSERT_TRUE(run->setting.fixReadability());
  const std::vector<ReadabilityItem> fixed = run->setting.readability();
  EXPECT_FALSE(run->setting.canFixReadability(fixed));
  const fs::path package = out.path() / "fixed" / "Skin.ssk";
  fs::create_directories(package.parent_path());
  ASSERT_TRUE(run->save(package));
  const PackageCheck checked = CheckPackageReadability(package, run->environment);
  ASSERT_TRUE(checked.ok) << checked.error;
  ASSERT_EQ(checked.items.size(), fixed.size());
  for (std::size_t i = 0; i < fixed.size(); ++i) {
    SCOPED_TRACE(describe(fixed[i]));
    EXPECT_EQ(checked.items[i].ratio, fixed[i].ratio);
    EXPECT_TRUE(checked.items[i].passes) << checked.items[i].ratio;
  }
}

TEST(SavedSkinPanelTest, WithoutPanelsOnlyColoursChange) {
  TempFolder out;
  const fs::path picture = writePicture(out.path(), Picture::kNoise);
  auto run = runAtStep2(picture, Placement{ST_USEONLYMAIN, 1, 100, {3, 5}});
  const CImage skinPicture = run->setting.imageControl().skinPictures[0];
  ASSERT_TRUE(run->setting.fixReadability(false));
  // The picture is as it was, and what no colour reads still fails, now
  // with the best colour; the fix is left with the panel to lay.
  EXPECT_TRUE(testing_support::imagesEqual(skinPicture, run->setting.imageControl().skinPictures[0]));
  const std::vector<ReadabilityItem> items = run->setting.readability();
  bool unreadable = false;
  for (const ReadabilityItem& item : items) {
    if (item.passes) continue;
    EXPECT_FALSE(item.colourCanFix) << describe(item);
    EXPECT_EQ(item.ratio, item.bestRatio) << describe(item);
    unreadable = true;
  }
  EXPECT_TRUE(unreadable);
  EXPECT_TRUE(run->setting.canFixReadability(items));
  ASSERT_TRUE(run->setting.fixReadability());
  EXPECT_FALSE(testing_support::imagesEqual(skinPicture, run->setting.imageControl().skinPictures[0]));
  // One undo brings both back.
  run->setting.undoReadabilityFix();
  EXPECT_TRUE(testing_support::imagesEqual(skinPicture, run->setting.imageControl().skinPictures[0]));
}

INSTANTIATE_TEST_SUITE_P(BothTypesEveryTemplate, SavedSkinParityTest, ::testing::ValuesIn(everyCase()), caseName);

}  // namespace
