#include "app/core/pages/skin_setting_page.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "app/core/base/dialogs.h"
#include "app/core/base/window_index.h"
#include "app/core/desktop/environment.h"
#include "app/core/pages/skin_geometry.h"
#include "app/core/pages/window_samples.h"
#include "app/core/save/project_info.h"
#include "engine/image/colour.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/int_math.h"

namespace {

using i64 = std::int64_t;

using namespace window_index;

// The picture hangs this far below the skin area frame's vertical centre.
constexpr std::int32_t kPictureDrop = 5;

// Layout positions come from user-editable files: sums are taken in 64 bits.
RECT makeRect(i64 left, i64 top, i64 right, i64 bottom) {
  return RECT{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
}

// Replaces the value of an attribute the element has; a damaged entry that
// lacks it is left alone, as the engine does.
void setAttribute(_tagXMLNode* element, std::size_t index, const std::u16string& value) {
  if (_tagXMLAttribute* attribute = element ? element->attributeAt(index) : nullptr) attribute->value = value;
}

bool nameIs(const _tagXMLNode& control, std::u16string_view name) {
  const std::u16string* value = control.attributeValueAt(0);
  return value && equalsIgnoreCase(*value, name);
}

}  // namespace

SkinSettingPage::SkinSettingPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs,
                                 SkinSettingLayout layout)
    : context_(context),
      environment_(environment),
      dialogs_(dialogs),
      layout_(layout),
      panel_(*this, dialogs),
      buttons_(skinpress_, images_),
      readabilityFixes_(skinpress_, panel_, images_) {
  panel_.attach(&skinpress_, &images_);
}

SkinSettingPage::~SkinSettingPage() = default;

void SkinSettingPage::publishEngine() {
  context_.skinpress = &skinpress_;
  context_.imageControl = &images_;
}

void SkinSettingPage::resetEditing() {
  pickMode_ = false;
  buttonMode_ = false;
  currentColour_ = kInitialColour;
  mouseColour_ = kInitialColour;
  // The selection and the history point into the layouts that are about
  // to be cleared.
  buttons_.reset();
  history_.clear();
  // The panel's boxes follow the modes, which start off.
  if (panel_.pickBox()) panel_.setPickBox(false);
  if (panel_.buttonBox()) panel_.setButtonBox(false);
}

SkinSheetSources SkinSettingPage::sheetSources() const {
  return SheetSourcesOf(context_.skinData, panel_.schemes(), picture_.get(), environment_.themeFolder());
}

SkinSettingPage::EntryInputs SkinSettingPage::entryInputsOf(const SkinData& data) {
  return EntryInputs{data.ImagePath,        data.SkinType,         data.DetailSkinType, data.Template,
                     data.Zoomed,           data.ZoomPosition,     data.StartPoint.x,   data.StartPoint.y,
                     data.UsedImageSize.cx, data.UsedImageSize.cy, data.SkinSize.cx,    data.SkinSize.cy};
}

bool SkinSettingPage::enteredWith(const PictureSource* picture) const {
  return entered_ && picture == picture_.get() && *entered_ == entryInputsOf(context_.skinData);
}

void SkinSettingPage::enter(std::shared_ptr<const PictureSource> picture) {
  picture_ = picture;
  clearPreviousSkin();
  readTemplateIntoEngine();
  currentColour_ = spreadPictureOverWindows(picture.get());
  // A reopened project comes back with the colours it was saved with, not
  // with those of its start point's pixel.
  std::optional<ProjectColours> stored;
  if (context_.skinData.IsProject == 1)
    stored = ReadProjectColours(NativePath(context_.skinData.OpenedFolder) / "SkinMaker.xml");
  context_.skinData.MainColor = currentColour_;
  drawMainWindowControls();
  WriteSkinGeometry(skinpress_, context_.skinData);
  skinReady_ = true;
  // The display texts take their colour from the start point's pixel, as
  // when the project was first built; the main colour is then the stored one.
  writeDisplayColours();
  if (stored) {
    currentColour_ = stored->main;
    context_.skinData.MainColor = currentColour_;
  }
  deriveColoursAndSamples(picture.get());
  if (stored) {
    for (int window = 1; window <= 6; ++window)
      panel_.colours(window) = stored->windows[static_cast<std::size_t>(window)];
    PaintWindowSamples(images_, panel_.schemes(), context_.skinData.SkinType == ST_USEALLWINDOW);
  }
  offerWindowsForSkinType();
  showMainWindow();
  history_.start(capture(nullptr));
  entered_ = entryInputsOf(context_.skinData);
}

void SkinSettingPage::clearPreviousSkin() {
  skinpress_.ClearXml();
  images_.DestroyImage();
  cursor_ = Cursor::kWait;
  skinReady_ = false;
  panelShown_ = false;
  resetEditing();
  selectedWindow_ = kMainWindow;
  selectedItem_ = 0;
}

void SkinSettingPage::readTemplateIntoEngine() {
  const SkinData& data = context_.skinData;
  skinpress_.SetUseTemplate(1);
  if (data.UseEqualizerImage == 0) {
    images_.SetUseEqualizerImage(0);
    skinpress_.SetUseEqualizerImage(0);
  }
  // The theme's layouts with the template's main window, its geometry made
  // absolute for the skin size; then the windows' bitmaps and pixel classes.
  const std::u16string themeFolder = EnginePath(environment_.themeFolder());
  const std::u16string templateFile =
      EnginePath(environment_.templatesFolder() / ("template" + std::to_string(data.Template) + ".xml"));
  skinpress_.ReadXmlFile(themeFolder, templateFile, data.SkinType, data.DetailSkinType);
  skinpress_.ConvertNegativeSize(kMainWindow, data.SkinSize.cx, data.SkinSize.cy, 0);
  if (data.SkinType == ST_USEONLYMAIN || data.SkinType == ST_USEALLWINDOW) {
    images_.ReadImageSet(themeFolder, skinpress_.layoutRoots, templateFile, data.SkinType);
  }
}

COLORREF SkinSettingPage::spreadPictureOverWindows(const PictureSource* picture) {
  const SkinData& data = context_.skinData;
  // Only the block the skin uses is made from the decoded picture: a plain
  // copy when it is not zoomed, else exactly the pixels of scaling the whole
  // picture and cutting the block out, resampled for the block alone. No
  // picture leaves the block black.
  const SIZE block = data.SkinType == ST_USEALLWINDOW ? data.SkinWholeSize : data.SkinSize;
  CImage part;
  if (part.Create(block.cx, block.cy, 24) && picture) {
    if (data.Zoomed) {
      picture->renderExact(part, data.UsedImageSize, data.StartPoint);
    } else {
      picture->picture().copyBlock(part, 0, 0, block.cx, block.cy, data.StartPoint.x, data.StartPoint.y);
    }
  }
  images_.SetBGImage(&part, data.SkinType);
  // The main colour starts as the picture's pixel at the start point.
  return part.GetPixel(0, 0);
}

void SkinSettingPage::drawMainWindowControls() {
  images_.DisplayTransparentControlButtons(skinpress_.layoutRoots[kControlLayout].childAt(1));
}

void SkinSettingPage::writeDisplayColours() {
  const std::u16string text = ColorToHex(images_.AutoChangeValue(currentColour_));
  if (_tagXMLNode* list = skinpress_.layoutRoots[kControlLayout].childAt(1)) {
    for (const auto& control : list->children) {
      if (nameIs(*control, u"Display") || nameIs(*control, u"DispBitrate") || nameIs(*control, u"DispFreq")) {
        setAttribute(control->childAt(2), 2, text);
      }
    }
  }
  if (_tagXMLNode* list = skinpress_.layoutRoots[kEqualizerLayout].childAt(1)) {
    for (const auto& control : list->children) {
      if (!nameIs(*control, u"StaticEQName")) continue;
      setAttribute(control->childAt(2), 2, text);
      break;
    }
  }
}

void SkinSettingPage::deriveColoursAndSamples(const PictureSource* picture) {
  panel_.DeriveWindowColors(currentColour_);
  PaintWindowSamples(images_, panel_.schemes(), context_.skinData.SkinType == ST_USEALLWINDOW);
  makeSuggestions(picture);
  readabilityFixes_.forgetAll();
}

void SkinSettingPage::offerWindowsForSkinType() {
  panelShown_ = true;
  selectedItem_ = 0;
  selectedWindow_ = kWindowList[0].window;
  if (context_.skinData.SkinType == ST_USEALLWINDOW) {
    // One picture over every window: only the main window is edited here.
    windowListEnabled_ = false;
    notes_ = Notes{strings::kWarningMark, strings::kNoteMainWindowOnly, true, strings::kNoteBackgroundScope};
  } else {
    windowListEnabled_ = true;
    notes_ = Notes{};
  }
}

void SkinSettingPage::showMainWindow() {
  panel_.SetupForWindow(selectedWindow_);
  frameChipsEnabled_ = true;
  cursor_ = Cursor::kArrow;
  repaint_ |= kRepaintSkinArea | kRepaintMouseColour | kRepaintCurrentColour | kRepaintPanel | kRepaintControls;
}

void SkinSettingPage::makeSuggestions(const PictureSource* picture) {
  suggestions_.clear();
  if (!picture) return;
  suggestions_ = SuggestColoursForSkin(*picture, context_.skinData, images_);
  // The proposals painted the equalizer sample in their own schemes.
  if (!suggestions_.empty())
    PaintWindowSamples(images_, panel_.schemes(), context_.skinData.SkinType == ST_USEALLWINDOW);
}

ReadabilityInput ReadabilityInputOf(SkinSettingPage& page, std::int32_t skinType) {
  SkinSheetSources sources = page.sheetSources();
  sources.data.SkinType = skinType;
  return ReadabilityInputOf(sources, page.skinpress(), page.imageControl());
}

std::vector<ReadabilityItem> SkinSettingPage::readability() {
  if (!skinReady_) return {};
  return CheckReadability(ReadabilityInputOf(*this, context_.skinData.SkinType));
}

bool SkinSettingPage::fixReadability(bool panels) {
  if (!skinReady_) return false;
  if (!readabilityFixes_.apply([this] { return ReadabilityInputOf(*this, context_.skinData.SkinType); }, panels))
    return false;
  record(EditKind::kReadabilityFix);
  repaint_ |= kRepaintPanel | kRepaintSkinArea;
  return true;
}

void SkinSettingPage::undoReadabilityFix() {
  if (canUndoReadabilityFix()) undo();
}

void SkinSettingPage::chooseSuggestedColour(std::size_t index) {
  if (!skinReady_ || index >= suggestions_.size()) return;
  // As a pick-mode click that found this colour.
  mouseColour_ = suggestions_[index].colour;
  takeMainColour(mouseColour_);
  record(EditKind::kSuggestedColour);
  repaint_ |= kRepaintMouseColour | kRepaintSkinArea;
}

void SkinSettingPage::takeMainColour(COLORREF colour) {
  // Every scheme is derived afresh: a readability fix made before is gone.
  readabilityFixes_.forget();
  currentColour_ = colour;
  panel_.DeriveWindowColors(colour);
  if (context_.skinData.SkinType == ST_USEONLYMAIN) RepaintWindowSamples(images_, panel_.schemes());
  context_.skinData.MainColor = colour;
  repaint_ |= kRepaintCurrentColour | kRepaintPanel;
}

void SkinSettingPage::selectWindowItem(int item) {
  if (!windowListEnabled_ || item < 0 || item >= static_cast<int>(kWindowList.size())) return;
  selectedItem_ = item;
  selectedWindow_ = kWindowList[static_cast<std::size_t>(item)].window;
  frameChipsEnabled_ = true;
  if (selectedWindow_ != kMainWindow) {
    setPickMode(false);
    setButtonMode(false);
  }
  panel_.SetupForWindow(selectedWindow_);
  repaint_ |= kRepaintPanel | kRepaintSkinArea | kRepaintControls;
}

void SkinSettingPage::setFrameColour(COLORREF colour) {
  frameColour_ = colour;
  repaint_ |= kRepaintSkinArea;
}

// --- Painting -------------------------------------------------------------

const CImage* SkinSettingPage::shownPicture() const {
  if (!skinReady_ || selectedWindow_ < 0 || selectedWindow_ >= kWindowImageCount) return nullptr;
  const std::size_t window = static_cast<std::size_t>(selectedWindow_);
  const CImage& picture = selectedWindow_ == kMainWindow ? images_.previewPictures[0] : images_.sampleImages[window];
  return picture.IsNull() ? nullptr : &picture;
}

namespace {

RECT placeInFrame(const RECT& frame, const CImage& picture) {
  // Both halvings truncate toward zero, also for a picture larger than the frame.
  const i64 left = frame.left + (i64{frame.right} - frame.left - picture.GetWidth()) / 2;
  const i64 top = frame.top + (i64{frame.bottom} - frame.top - picture.GetHeight()) / 2 + kPictureDrop;
  return makeRect(left, top, left + picture.GetWidth(), top + picture.GetHeight());
}

}  // namespace

RECT SkinSettingPage::shownPictureRect() const {
  const CImage* picture = shownPicture();
  return picture ? placeInFrame(layout_.skinAreaFrame, *picture) : RECT{};
}

RECT SkinSettingPage::skinArea() const {
  const CImage& main = images_.previewPictures[0];
  if (!skinReady_ || main.IsNull()) return RECT{};
  return placeInFrame(layout_.skinAreaFrame, main);
}

unsigned SkinSettingPage::takeRepaint() { return std::exchange(repaint_, kRepaintNothing); }

// --- Mouse ----------------------------------------------------------------

POINT SkinSettingPage::toArea(POINT page) const {
  const RECT area = skinArea();
  return POINT{Saturate32(i64{page.x} - area.left), Saturate32(i64{page.y} - area.top)};
}

bool SkinSettingPage::insideArea(POINT page) const { return PtInRect(skinArea(), page); }

ButtonEditor& SkinSettingPage::buttons() {
  buttons_.setArea(skinArea());
  return buttons_;
}

void SkinSettingPage::mousePress(POINT point, bool controlKey) {
  if (!skinReady_ || selectedWindow_ != kMainWindow) return;
  if (pickMode_) {
    if (!insideArea(point)) return;
    const POINT at = toArea(point);
    mouseColour_ = images_.previewPictures[0].GetPixel(at.x, at.y);
    cursor_ = Cursor::kCross;
    takeMainColour(mouseColour_);
    record(EditKind::kPickedColour);
    repaint_ |= kRepaintMouseColour;
    return;
  }
  if (!buttonMode_) return;
  buttons().press(point, controlKey);
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::mouseMove(POINT point) {
  if (!skinReady_ || selectedWindow_ != kMainWindow) return;
  if (pickMode_) {
    if (!insideArea(point)) {
      cursor_ = Cursor::kArrow;
      return;
    }
    cursor_ = Cursor::kCross;
    const POINT at = toArea(point);
    const COLORREF colour = images_.previewPictures[0].GetPixel(at.x, at.y);
    if (colour != mouseColour_) repaint_ |= kRepaintMouseColour;
    mouseColour_ = colour;
    return;
  }
  if (buttonMode_ && buttons().move(point)) repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::mouseRelease(POINT point) {
  if (!skinReady_ || selectedWindow_ != kMainWindow || !buttonMode_) {
    buttons_.endGesture();
    return;
  }
  if (buttons().release(point)) repaint_ |= kRepaintSkinArea;
  if (buttons_.takeMoved()) record(EditKind::kButtonMove, buttons_.selectedControls());
}

bool SkinSettingPage::nudgeSelection(POINT delta) {
  if (!skinReady_ || selectedWindow_ != kMainWindow || !buttonMode_) return false;
  if (!buttons().nudge(delta)) return false;
  buttons_.takeMoved();
  record(EditKind::kButtonMove, buttons_.selectedControls());
  repaint_ |= kRepaintSkinArea;
  return true;
}

// --- Panel messages -------------------------------------------------------

void SkinSettingPage::recolourSelected() {
  if (buttons_.selection().empty()) {
    dialogs_.showMessage(strings::text(strings::kNoButtonSelected), strings::text(strings::kProgramName));
    // Ticking the box sends button mode on (and pick mode off) back here.
    panel_.setButtonBox(true);
    setButtonMode(true);
    repaint_ |= kRepaintPanel;
    return;
  }
  const std::optional<COLORREF> colour = dialogs_.chooseColour(context_.skinData.MainColor);
  if (!colour) return;
  buttons().recolour(*colour);
  record(EditKind::kButtonColour, buttons_.selectedControls());
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::undoMove() {
  if (history_.undoKind() == EditKind::kButtonMove) undo();
}

void SkinSettingPage::setPickMode(bool on) {
  buttons_.clearSelection();
  pickMode_ = on;
  if (on) {
    buttonMode_ = false;
  } else {
    cursor_ = Cursor::kArrow;
  }
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::setButtonMode(bool on) {
  buttonMode_ = on;
  if (on) {
    cursor_ = Cursor::kArrow;
    pickMode_ = false;
  } else {
    // The selection stays; a drag or a rubber band in progress ends.
    buttons_.endGesture();
  }
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::chooseBackgroundColour() {
  if (const std::optional<COLORREF> colour = dialogs_.chooseColour(context_.skinData.MainColor)) {
    takeMainColour(*colour);
  }
  context_.skinData.MainColor = currentColour_;
  record(EditKind::kBackgroundColour);
}

void SkinSettingPage::windowColoursChanged(const WindowColor& colours, int window) {
  // The panel reports the window it shows, which is the selected one.
  images_.SetSampleBgColor(colours, window);
  repaint_ |= kRepaintSkinArea;
}

// --- The history ----------------------------------------------------------

PageColours SkinSettingPage::pageColours() const {
  return PageColours{currentColour_, mouseColour_, context_.skinData.MainColor};
}

void SkinSettingPage::record(EditKind kind, std::vector<_tagXMLNode*> controls) {
  if (!skinReady_ || !history_.started()) return;
  PageState state = capture(&history_.current());
  if (state.sameAs(history_.current())) return;
  history_.record(kind, std::move(state), std::move(controls));
}

PageState SkinSettingPage::capture(const PageState* previous) {
  PageState state = CaptureState(skinpress_, images_, panel_, pageColours(), previous);
  state.readabilityPanels = readabilityFixes_.panelTexts();
  return state;
}

bool SkinSettingPage::undo() { return stepTo(history_.undo()); }

bool SkinSettingPage::redo() { return stepTo(history_.redo()); }

bool SkinSettingPage::stepTo(const EditHistory::Move& move) {
  if (!move.step || !move.state) return false;
  RestoreState(*move.state, skinpress_, images_, panel_);
  currentColour_ = move.state->colours.current;
  mouseColour_ = move.state->colours.mouse;
  context_.skinData.MainColor = move.state->colours.main;
  // The fix's own record describes a state that is gone; its panels are
  // those of the state written back.
  readabilityFixes_.restorePanels(move.state->readabilityPanels);
  ButtonEditor& editor = buttons();
  editor.endGesture();
  if (!move.step->controls.empty()) {
    editor.select(move.step->controls);
  } else {
    editor.refreshFromLayout();
  }
  repaint_ |= kRepaintSkinArea | kRepaintMouseColour | kRepaintCurrentColour | kRepaintPanel;
  return true;
}
