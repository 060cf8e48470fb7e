#include "app/core/pages/wizard.h"

#include <gtest/gtest.h>

#include "app/core/desktop/environment.h"
#include "app/core/pages/image_load_page.h"
#include "app/strings/string_table.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using wizard_testing::AnsweredDialogs;

class WizardTest : public ::testing::Test {
 protected:
  WizardTest()
      : environment(wizard_testing::TestEnvironment(wizard_testing::kBundledProgram, home.path())),
        page(context, environment, dialogs, bitmaps),
        wizard(context, page, dialogs,
               SkinSettingStep{[this] { ++entered; }, [this] { return saveSucceeds; }, {}, {}}) {}

  // Members are initialised in this order, whatever the constructor's list says: `environment`
  // needs home.path(), `page` takes references to the members above it, and `wizard` takes `page`,
  // so it stays last.
  testing_support::TempFolder home;
  WizardContext context;
  AnsweredDialogs dialogs;
  wizard_testing::FileBitmaps bitmaps;
  AppEnvironment environment;
  ImageLoadPage page;
  int entered = 0;
  bool saveSucceeds = false;
  Wizard wizard;
};

TEST_F(WizardTest, CaptionsAndPrevAcrossTheSteps) {
  EXPECT_EQ(wizard.WizardStep(), 0);
  EXPECT_FALSE(wizard.prevEnabled());
  EXPECT_EQ(wizard.frameCaption(), strings::kFrameSkinType);
  wizard.GoBack();  // nothing on step 0
  EXPECT_EQ(wizard.WizardStep(), 0);
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 1);
  EXPECT_TRUE(wizard.prevEnabled());
  EXPECT_EQ(wizard.frameCaption(), strings::kFrameImageLoad);
  EXPECT_EQ(wizard.nextCaption(), strings::kNextButton);
  // Each queued file answers one open dialog; with an empty queue the dialog returns nothing, as
  // if cancelled.
  dialogs.files.push_back(wizard_testing::WritePicture(home.path(), 400, 300));
  ASSERT_TRUE(page.LoadImage());
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 2);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(context.skinData.PageMarker, 1);
  EXPECT_EQ(wizard.nextCaption(), strings::kFinishButton);
  EXPECT_EQ(wizard.frameCaption(), strings::kFrameSkinSetting);
  wizard.GoBack();
  EXPECT_EQ(wizard.WizardStep(), 1);
  EXPECT_EQ(wizard.nextCaption(), strings::kNextButton);
  // Forward again rebuilds the skin.
  wizard.GoNext();
  EXPECT_EQ(entered, 2);
}

TEST_F(WizardTest, NextWithoutAPictureAsksForOne) {
  wizard.GoNext();
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 1);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], strings::text(strings::kNoImageSelected));
  EXPECT_EQ(entered, 0);
}

TEST_F(WizardTest, NextAfterARefusedPictureRepeatsTheSizeMessage) {
  wizard.GoNext();
  // A 254 x 129 picture is refused with one message. GoNext then has to add the same text again,
  // not the "no image" text.
  dialogs.files.push_back(wizard_testing::WritePicture(home.path(), 254, 129));
  page.LoadImage();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 1);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1], dialogs.messages[0]);
  EXPECT_EQ(entered, 0);
}

TEST_F(WizardTest, SkinTypeStaysUnlessClickedAndEntryResetsThePage) {
  SkinTypePage types(context);
  types.start(nullptr, nullptr);
  EXPECT_EQ(types.list().items().size(), 2u);
  EXPECT_EQ(types.list().items()[0].text, strings::text(strings::kSkinTypeMainOnly));
  wizard.GoNext();
  EXPECT_EQ(context.skinData.SkinType, ST_USEONLYMAIN);
  wizard.GoBack();
  EXPECT_TRUE(types.click(1));
  EXPECT_EQ(context.skinData.SkinType, ST_USEALLWINDOW);
  // Planted so that the test can tell a cleared path from one that was never set; the clicked skin
  // type must survive the same GoNext.
  context.skinData.ImagePath = u"left over";
  wizard.GoNext();
  EXPECT_TRUE(context.skinData.ImagePath.empty());
  EXPECT_EQ(context.skinData.SkinType, ST_USEALLWINDOW);
}

TEST_F(WizardTest, ExitFromAnyStepAndFinishOnlyOnASuccessfulSave) {
  wizard.GoNext();
  dialogs.files.push_back(wizard_testing::WritePicture(home.path(), 400, 300));
  ASSERT_TRUE(page.LoadImage());
  wizard.GoNext();
  wizard.GoNext();  // the save fails: stay
  EXPECT_EQ(wizard.WizardStep(), 2);
  EXPECT_FALSE(wizard.closed());
  saveSucceeds = true;
  wizard.GoNext();
  EXPECT_TRUE(wizard.closed());
  EXPECT_TRUE(wizard.saved());
  for (int step = 0; step < 3; ++step) {
    WizardContext other;
    ImageLoadPage otherPage(other, environment, dialogs, bitmaps);
    Wizard w(other, otherPage, dialogs);
    for (int i = 0; i < step; ++i) {
      // Set before each GoNext because leaving step 0 clears it: for step 2, the value from i = 0
      // is gone when i = 1 needs one.
      other.skinData.ImagePath = u"x";
      w.GoNext();
    }
    w.exit();
    EXPECT_TRUE(w.closed());
    EXPECT_FALSE(w.saved());
  }
}

}  // namespace

namespace {

TEST_F(WizardTest, NextWaitsWhileThePageReadsAndTellsItsWidgetsOfEachEntry) {
  int imageLoadEntries = 0;
  wizard.onImageLoadEntered([&] { ++imageLoadEntries; });
  wizard.GoNext();
  EXPECT_EQ(imageLoadEntries, 1);
  dialogs.files.push_back(wizard_testing::WritePicture(home.path(), 400, 300));
  ASSERT_TRUE(page.LoadImage());
  const std::size_t messages = dialogs.messages.size();
  page.setBusy(true);  // a second picture is being read
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 1);
  EXPECT_EQ(entered, 0);
  EXPECT_EQ(dialogs.messages.size(), messages);  // waiting is no refusal
  page.setBusy(false);
  wizard.GoNext();
  EXPECT_EQ(wizard.WizardStep(), 2);
  wizard.GoBack();
  wizard.GoBack();
  wizard.GoNext();
  EXPECT_EQ(imageLoadEntries, 2);
  EXPECT_FALSE(page.nextRefusal().empty());  // entering step 1 reset the page
}

}  // namespace
