#include "app/core/jobs/skin_maker_job.h"

#include <algorithm>
#include <deque>

#include "app/core/base/dialogs.h"
#include "app/core/base/resource_bitmaps.h"
#include "app/core/desktop/environment.h"
#include "app/core/helpers/placement_suggestion.h"
#include "app/core/pages/image_load_page.h"
#include "app/core/pages/region_select.h"
#include "app/core/pages/skin_setting_page.h"
#include "app/core/pages/wizard.h"
#include "app/core/save/skin_save.h"
#include "engine/xml/xml_value.h"
#include "platform/text.h"

namespace {

// The user's answers, given before they are asked; what the pages tell the
// user is kept, the first message being the reason a step failed.
class ScriptedDialogs : public Dialogs {
 public:
  std::deque<std::filesystem::path> files;
  std::deque<COLORREF> colours;
  std::vector<std::string> messages;

  void showMessage(const std::string& text, const std::string&) override { messages.push_back(text); }
  bool askYesNo(const std::string&, const std::string&) override { return false; }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path&, const std::string&) override {
    if (files.empty()) return std::nullopt;
    std::filesystem::path next = files.front();
    files.pop_front();
    return next;
  }
  std::optional<COLORREF> chooseColour(COLORREF) override {
    if (colours.empty()) return std::nullopt;
    const COLORREF next = colours.front();
    colours.pop_front();
    return next;
  }
  /// The last message, with line breaks made plain, or `fallback`.
  std::string reason(const std::string& fallback) const {
    if (messages.empty()) return fallback;
    std::string text = messages.back();
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
  }
};

// The command line shows no pictures: no built-in bitmaps are needed.
class NoBitmaps : public ResourceBitmaps {
 public:
  std::shared_ptr<const CImage> bitmap(int) override { return nullptr; }
};

bool selectItemWithValue(ImageLoadPage& page, std::uint32_t value) {
  const auto& items = page.templateList().items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].value != value) continue;
    if (!page.templateList().click(i)) return false;
    page.SelectTemplate();
    return true;
  }
  return false;
}

int windowItem(int window) {
  for (std::size_t i = 0; i < SkinSettingPage::kWindowList.size(); ++i)
    if (SkinSettingPage::kWindowList[i].window == window) return static_cast<int>(i);
  return -1;
}

// Step 1 as the options say: the picture opened, the template or layout
// chosen, zoomed and placed. The reason when it cannot be done.
std::string placePicture(const MakeOptions& options, ImageLoadPage& page, ScriptedDialogs& dialogs,
                         std::optional<PlacementSuggestion>* chosen) {
  dialogs.files.push_back(options.picture);
  if (!page.LoadImage()) return dialogs.reason("the picture could not be read");
  if (!page.listBuilt()) return dialogs.reason("no template fits the picture");
  if (options.skinType == ST_USEALLWINDOW && options.detail &&
      !selectItemWithValue(page, static_cast<std::uint32_t>(*options.detail)))
    return "layout " + std::to_string(*options.detail) + " is not offered for this picture";
  if (options.skinType != ST_USEALLWINDOW && options.templateNumber &&
      !selectItemWithValue(page, static_cast<std::uint32_t>(*options.templateNumber)))
    return "template " + std::to_string(*options.templateNumber) + " is not offered for this picture";
  if (options.zoom) {
    const int kept = page.zoomTo(*options.zoom);
    if (kept != *options.zoom)
      return "zoom " + std::to_string(*options.zoom) + " is beyond this picture's limit of " +
             std::to_string(page.maxZoomPosition());
  }
  if (options.start) page.placeAt(*options.start);
  if (options.autoStart) {
    const PlacementSuggestion suggestion = SuggestPlacement(page);
    ApplySuggestion(page, suggestion);
    if (chosen) *chosen = suggestion;
  }
  return {};
}

}  // namespace

std::optional<std::vector<ColourProposal>> SuggestColoursFor(const MakeOptions& options,
                                                               const AppEnvironment& environment, std::string& error,
                                                               std::optional<PlacementSuggestion>* placement) {
  ScriptedDialogs dialogs;
  NoBitmaps bitmaps;
  WizardContext context;
  context.skinData.SkinType = options.skinType;
  ImageLoadPage page(context, environment, dialogs, bitmaps);
  page.ResetPage();
  error = placePicture(options, page, dialogs, placement);
  if (!error.empty()) return std::nullopt;
  const SkinData& d = context.skinData;
  const SIZE area = d.SkinType == ST_USEALLWINDOW ? d.SkinWholeSize : d.SkinSize;
  return ProposeBackgroundColours(*page.picture(), d.UsedImageSize, d.StartPoint, area);
}

MakeResult MakeSkin(const MakeOptions& options, const AppEnvironment& environment, const MakeProgress& progress) {
  MakeResult result;
  const auto stage = [&progress](const std::string& text) {
    if (progress) progress(text);
  };
  const auto fail = [&result](std::string why) {
    result.error = std::move(why);
    return result;
  };
  ScriptedDialogs dialogs;
  NoBitmaps bitmaps;
  WizardContext context;
  context.skinData.SkinType = options.skinType;
  ImageLoadPage page(context, environment, dialogs, bitmaps);
  SkinSettingPage setting(context, environment, dialogs);
  bool saved = false;
  Wizard wizard(
      context, page, dialogs,
      SkinSettingStep{[&] { setting.enter(page.sharedPicture()); },
                      [&] {
                        setting.publishEngine();
                        SkinSaver saver(context, setting.skinpress(), setting.imageControl(), setting.panel().schemes(),
                                        environment, dialogs, page.sharedPicture());
                        saver.setStartsPlayer(false);
                        saver.setKeepsProject(false);
                        saver.setReplace(options.overwrite ? SkinSaver::Replace::kAlways : SkinSaver::Replace::kNever);
                        saved = saver.saveTo(options.output);
                        result.project = saver.projectWritten();
                        return saved;
                      },
                      // A job goes through step 2 once: nothing to keep.
                      {},
                      {}});

  wizard.GoNext();
  stage("reading the picture");
  if (std::string why = placePicture(options, page, dialogs, &result.placement); !why.empty()) return fail(why);

  stage("building the skin");
  dialogs.messages.clear();
  wizard.GoNext();
  if (wizard.WizardStep() != 2) return fail(dialogs.reason("the skin could not be built"));

  if (options.colour) {
    dialogs.colours.push_back(*options.colour);
    setting.chooseBackgroundColour();
  } else if (options.autoColour) {
    if (setting.suggestedColours().empty()) return fail("the picture gives no colour to propose");
    setting.chooseSuggestedColour(0);
  } else if (options.pick) {
    const RECT area = setting.skinArea();
    const POINT at{area.left + options.pick->x, area.top + options.pick->y};
    if (!PtInRect(area, at)) return fail("the pick point lies outside the main window picture");
    setting.setPickMode(true);
    setting.mouseMove(at);
    setting.mousePress(at);
    setting.mouseRelease(at);
    setting.setPickMode(false);
  }
  for (const WindowColourEdit& edit : options.windowColours) {
    const int item = windowItem(edit.window);
    if (item < 0) return fail("window " + std::to_string(edit.window) + " has no colours to set");
    if (!setting.windowListEnabled())
      return fail("an all-window skin keeps the other windows' colours: only the main window can be edited");
    setting.selectWindowItem(item);
    dialogs.colours.push_back(edit.colour);
    setting.panel().chipClicked(edit.item);
  }
  if (options.bandPicture) {
    if (!setting.windowListEnabled()) return fail("an all-window skin has no band picture to set");
    setting.selectWindowItem(windowItem(6));
    dialogs.files.push_back(*options.bandPicture);
    bool chosen = false;
    dialogs.messages.clear();
    setting.panel().openBandPicture([&](SIZE area, const std::filesystem::path& file) -> std::optional<POINT> {
      RegionSelectModel region(area, file, dialogs);
      if (region.start() != RegionSelectModel::Start::kReady) return std::nullopt;
      const SIZE size = region.picture()->size();
      const POINT at = options.bandRegion;
      if (at.x < 0 || at.y < 0 || at.x + area.cx > size.cx || at.y + area.cy > size.cy) {
        dialogs.messages.push_back("the band region passes the band picture's edge");
        return std::nullopt;
      }
      chosen = true;
      return at;
    });
    if (!chosen) return fail(dialogs.reason("the band picture could not be used"));
  }
  if (setting.windowListEnabled()) setting.selectWindowItem(0);
  if (options.fixContrast) setting.fixReadability(options.panels);

  stage("saving");
  dialogs.messages.clear();
  wizard.GoNext();
  if (!saved) return fail(dialogs.reason("the skin could not be saved"));
  result.ok = true;
  result.package = SavePathsFor(options.output).package;
  if (!dialogs.messages.empty()) result.error = dialogs.reason({});  // e.g. where the project was kept
  return result;
}
