// Back from step 2 and Next again: step 2's edits stay when nothing it is
// built from changed, and go only after the user said yes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/core/pages/skin_setting_page.h"
#include "app/strings/string_table.h"
#include "engine/xml/xml_text.h"
#include "tests/app_core/save_testing.h"

namespace {

using save_testing::kSamplePicture;
using save_testing::Placement;
using save_testing::runAtStep2;
using save_testing::WizardRun;

const Placement kPlacement{ST_USEONLYMAIN, 2, 100, {10, 20}};

/// Every layout of the page's skin as the save would write it.
std::u16string layoutsOf(SkinSettingPage& setting) {
  std::u16string text;
  for (const auto& root : setting.skinpress().layoutRoots) text += MakeXmlString(&root);
  return text;
}

/// Picks a background colour in the dialog and drags the Play button by a
/// few pixels, as a user edits step 2.
void editStepTwo(WizardRun& run) {
  run.dialogs.colours.push_back(RGB(200, 100, 30));
  run.setting.chooseBackgroundColour();
  run.setting.panel().setButtonBox(true);
  ASSERT_TRUE(run.setting.buttonMode());
  const _tagXMLNode* play = nullptr;
  for (const auto& c : run.setting.skinpress().layoutRoots[0].childAt(1)->children)
    if (const std::u16string* name = c->attributeValueAt(0); name && *name == u"Play") play = c.get();
  ASSERT_NE(play, nullptr);
  const ImageRect r = run.setting.imageControl().GetLayoutRect(play);
  const RECT area = run.setting.skinArea();
  const POINT from{area.left + r.left + r.width / 2, area.top + r.top + r.height / 2};
  const POINT to{from.x + 6, from.y - 4};
  run.setting.mousePress(from);
  run.setting.mouseMove(to);
  run.setting.mouseRelease(to);
  run.setting.panel().setButtonBox(false);
  ASSERT_EQ(run.setting.undoKind(), EditKind::kButtonMove);
}

std::string question() { return strings::text(strings::kDiscardStepEdits); }

TEST(StepTwoReturnTest, BackAndNextWithNothingChangedKeepTheEditsAndTheirHistory) {
  auto run = runAtStep2(kSamplePicture, kPlacement);
  const std::u16string fresh = layoutsOf(run->setting);
  editStepTwo(*run);
  const std::u16string edited = layoutsOf(run->setting);
  ASSERT_NE(edited, fresh);

  run->wizard.GoBack();
  ASSERT_EQ(run->wizard.WizardStep(), 1);
  ASSERT_TRUE(run->toStep2());
  EXPECT_TRUE(run->dialogs.questions.empty());
  EXPECT_EQ(layoutsOf(run->setting), edited);
  EXPECT_EQ(run->setting.currentColour(), RGB(200, 100, 30));
  // The history is the one the user left: its Undo takes the move back.
  EXPECT_EQ(run->setting.undoKind(), EditKind::kButtonMove);
}

TEST(StepTwoReturnTest, AChangeOnStepOneAsksBeforeTheEditsAreDiscarded) {
  struct Case {
    std::string name;
    void (*change)(WizardRun&);
  };
  const Case cases[] = {
      {"zoom", [](WizardRun& run) { EXPECT_EQ(run.page.zoomTo(130), 130); }},
      {"start point",
       [](WizardRun& run) {
         run.page.placeAt(POINT{30, 40});
       }},
      {"template", [](WizardRun& run) { EXPECT_TRUE(run.selectItem(3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = runAtStep2(kSamplePicture, kPlacement);
    editStepTwo(*run);
    const std::u16string edited = layoutsOf(run->setting);
    run->wizard.GoBack();
    c.change(*run);

    // No: step 1 stays, and so do step 2's edits.
    run->dialogs.answerYes = false;
    run->wizard.GoNext();
    EXPECT_EQ(run->wizard.WizardStep(), 1);
    EXPECT_EQ(run->dialogs.questions, std::vector<std::string>{question()});
    EXPECT_EQ(layoutsOf(run->setting), edited);
    EXPECT_TRUE(run->setting.canUndo());

    // Yes: step 2 is built afresh from the new placement.
    run->dialogs.answerYes = true;
    ASSERT_TRUE(run->toStep2());
    EXPECT_EQ(run->dialogs.questions.size(), 2u);
    EXPECT_FALSE(run->setting.canUndo());
    EXPECT_NE(layoutsOf(run->setting), edited);
  }
}

TEST(StepTwoReturnTest, WithoutEditsAChangeRebuildsWithoutAQuestion) {
  auto run = runAtStep2(kSamplePicture, kPlacement);
  run->wizard.GoBack();
  run->page.placeAt(POINT{60, 50});
  ASSERT_TRUE(run->toStep2());
  EXPECT_TRUE(run->dialogs.questions.empty());
  EXPECT_FALSE(run->setting.canUndo());
  EXPECT_EQ(run->data().StartPoint.x, 60);
}

}  // namespace
