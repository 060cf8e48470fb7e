#pragma once

#include <functional>
#include <utility>

#include "app/core/base/wizard_context.h"
#include "app/core/pages/radio_list.h"

class Dialogs;
class ImageLoadPage;

/// The skin type page without its widgets: two pictured options; a click
/// sets the skin type, no click keeps it.
class SkinTypePage {
 public:
  explicit SkinTypePage(WizardContext& context) : context_(context) {}
  /// Adds the two options (texts 104 and 105, pictures 130 and 132).
  void start(std::shared_ptr<const CImage> mainOnly, std::shared_ptr<const CImage> allWindows);
  /// A click on option `position`; true when it was routed (the skin type
  /// then follows the selection).
  bool click(std::size_t position);
  /// The list's selection moved (a routed click): the skin type follows it.
  void selectionChanged();
  const RadioListModel& list() const { return list_; }
  RadioListModel& list() { return list_; }

 private:
  WizardContext& context_;
  RadioListModel list_;
};

/// What step 2 does until it is built: entering it builds the skin, and its
/// Next runs the preview and the save. Both may be left empty.
struct SkinSettingStep {
  /// Builds the skin from the template and the picture (the page's entry).
  std::function<void()> enter;
  /// Preview and save; true when the save succeeded and the program ends.
  std::function<bool()> finish;
  /// True when step 2 was entered before from the same picture, template
  /// and placement: Next then shows it as the user left it, without `enter`.
  std::function<bool()> unchanged;
  /// True when step 2 holds edits that a new `enter` would discard.
  std::function<bool()> edited;
};

/// The wizard's three steps and their transitions (Prev, Next, Exit).
class Wizard {
 public:
  Wizard(WizardContext& context, ImageLoadPage& imageLoad, Dialogs& dialogs, SkinSettingStep settingStep = {});

  /// Next: step 0 resets the image load page and goes on; step 1 goes on
  /// to the skin setting step when the page is not busy and has a picture
  /// templates were offered for (else it says why and stays); step 2 runs
  /// the preview and the save, and closes the wizard when the save succeeded.
  /// Step 1's Next keeps step 2 as it was when nothing it is built from
  /// changed, and asks before it discards step 2's edits otherwise (No
  /// stays on step 1).
  /// Next and Back are refused while the wizard is busy.
  void GoNext();
  /// Back: one step back, never before step 0.
  void GoBack();
  /// Called each time Next enters step 1 (the image load page was reset),
  /// so that the page's widgets can follow.
  void onImageLoadEntered(std::function<void()> entered) { imageLoadEntered_ = std::move(entered); }
  /// True while step 2's Next runs its preview and save: from its first
  /// moment Prev, Next and the pages' input are refused, so that nothing
  /// changes the skin being saved.
  bool busy() const { return busy_; }
  /// Exit: the wizard closes at once, without a question.
  void exit() { closed_ = true; }

  int WizardStep() const { return step_; }
  bool prevEnabled() const { return step_ != 0 && !busy_; }
  /// String ids of the Next caption and of the page frame's caption.
  int nextCaption() const;
  int frameCaption() const;
  /// True once the wizard is to close (Exit, or a successful save).
  bool closed() const { return closed_; }
  /// True when the close came from a successful save.
  bool saved() const { return saved_; }

 private:
  WizardContext& context_;
  ImageLoadPage& imageLoad_;
  Dialogs& dialogs_;
  SkinSettingStep settingStep_;
  std::function<void()> imageLoadEntered_;
  int step_ = 0;
  bool closed_ = false;
  bool saved_ = false;
  bool busy_ = false;
};
