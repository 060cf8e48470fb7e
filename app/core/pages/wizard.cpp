#include "app/core/pages/wizard.h"

#include <utility>

#include "app/core/base/dialogs.h"
#include "app/core/pages/image_load_page.h"
#include "app/strings/string_table.h"

void SkinTypePage::start(std::shared_ptr<const CImage> mainOnly, std::shared_ptr<const CImage> allWindows) {
  list_.clear();
  list_.AddItem(strings::text(strings::kSkinTypeMainOnly), std::move(mainOnly), 0);
  list_.AddItem(strings::text(strings::kSkinTypeAllWindows), std::move(allWindows), 0);
  // A reopened project may have set the skin type before the page starts.
  list_.SelectByIndex(static_cast<std::size_t>(context_.skinData.SkinType == ST_USEALLWINDOW ? 1 : 0));
}

bool SkinTypePage::click(std::size_t position) {
  if (!list_.click(position)) return false;
  selectionChanged();
  return true;
}

void SkinTypePage::selectionChanged() { context_.skinData.SkinType = static_cast<std::int32_t>(list_.selectedIndex()); }

Wizard::Wizard(WizardContext& context, ImageLoadPage& imageLoad, Dialogs& dialogs, SkinSettingStep settingStep)
    : context_(context), imageLoad_(imageLoad), dialogs_(dialogs), settingStep_(std::move(settingStep)) {}

int Wizard::nextCaption() const { return step_ == 2 ? strings::kFinishButton : strings::kNextButton; }

int Wizard::frameCaption() const {
  switch (step_) {
    case 1:
      return strings::kFrameImageLoad;
    case 2:
      return strings::kFrameSkinSetting;
    default:
      return strings::kFrameSkinType;
  }
}

void Wizard::GoNext() {
  if (closed_ || busy_) return;
  switch (step_) {
    case 0:
      imageLoad_.ResetPage();
      step_ = 1;
      if (imageLoadEntered_) imageLoadEntered_();
      return;
    case 1: {
      // The picture is still being read: Next waits for it.
      if (imageLoad_.busy()) return;
      // No picture, or one the page refused: there is nothing to build a
      // skin from, so say why and stay.
      const std::string refusal = imageLoad_.nextRefusal();
      if (!refusal.empty()) {
        dialogs_.showMessage(refusal, strings::text(strings::kProgramName));
        return;
      }
      // Going back to look at step 1 must not cost the user the work of
      // step 2: it is kept when nothing it was built from changed, and
      // discarded only after a question.
      const bool keep = settingStep_.unchanged && settingStep_.unchanged();
      if (!keep && settingStep_.edited && settingStep_.edited() &&
          !dialogs_.askYesNo(strings::text(strings::kDiscardStepEdits), strings::text(strings::kProgramName)))
        return;
      context_.skinData.PageMarker = 1;
      if (!keep && settingStep_.enter) settingStep_.enter();
      step_ = 2;
      return;
    }
    case 2: {
      if (!settingStep_.finish) return;
      busy_ = true;
      const bool finished = settingStep_.finish();
      busy_ = false;
      if (finished) {
        saved_ = true;
        closed_ = true;
      }
      return;
    }
    default:
      return;
  }
}

void Wizard::GoBack() {
  if (closed_ || busy_) return;
  if (step_ > 0) --step_;
}
