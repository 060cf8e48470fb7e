#include "app/core/pages/skin_setting_page.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "app/core/helpers/colour_suggestions.h"
#include "app/core/base/dialogs.h"
#include "app/core/desktop/environment.h"
#include "app/core/base/window_index.h"
#include "engine/image/colour.h"
#include "engine/layout/layout_schema.h"
#include "engine/xml/xml_node.h"
#include "engine/xml/xml_value.h"
#include "platform/files.h"
#include "platform/int_math.h"

namespace {

using i64 = std::int64_t;

using namespace window_index;

// The picture hangs this far below the skin area frame's vertical centre.
constexpr std::int32_t kPictureDrop = 5;

// The gradation areas of the shaded windows' and the band window's samples.
struct SampleGradation {
  int window;
  RECT rect;
};
constexpr SampleGradation kSampleGradations[] = {
    {4, {97, 5, 212, 18}},
    {5, {7, 7, 218, 28}},
    {6, {3, 3, 101, 18}},
};

// Layout positions come from user-editable files: sums are taken in 64 bits.
RECT makeRect(i64 left, i64 top, i64 right, i64 bottom) {
  return RECT{Saturate32(left), Saturate32(top), Saturate32(right), Saturate32(bottom)};
}

RECT offsetRect(const RECT& r, i64 dx, i64 dy) {
  return makeRect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

_tagXMLNode* bitmapEntry(_tagXMLNode& root, std::size_t index) {
  _tagXMLNode* list = root.childAt(0);
  _tagXMLNode* group = list ? list->childAt(0) : nullptr;
  return group ? group->childAt(index) : nullptr;
}

_tagXMLNode* controlEntry(_tagXMLNode& root, std::size_t index) {
  _tagXMLNode* list = root.childAt(1);
  return list ? list->childAt(index) : nullptr;
}

_tagXMLNode* positionOf(_tagXMLNode* control) { return control ? control->childAt(0) : nullptr; }

// Replaces the value of an attribute the element has; a damaged entry that
// lacks it is left alone, as the engine does.
void setAttribute(_tagXMLNode* element, std::size_t index, const std::u16string& value) {
  if (_tagXMLAttribute* attribute = element ? element->attributeAt(index) : nullptr) attribute->value = value;
}

bool nameIs(const _tagXMLNode& control, std::u16string_view name) {
  const std::u16string* value = control.attributeValueAt(0);
  return value && equalsIgnoreCase(*value, name);
}

// Containers are never selected; the kinds compare as the engine's hit test
// compares them, with regard to case.
bool isContainer(const _tagXMLNode& control) {
  const std::u16string* kind = control.attributeValueAt(1);
  return kind && (*kind == u"Frame" || *kind == u"Border");
}

bool isHidden(const _tagXMLNode& control) {
  return layout_schema::isHiddenPosition(layout_schema::positionEntry(&control));
}

// The skin geometry written into the layouts when a skin is built.
enum class Place {
  kBitmapEntry,          // bitmap entry `index`
  kWindowPosition,       // the window entry's position entry
  kWindowPositionChild,  // child `index` of the window entry's position entry
  kControlPosition,      // the position entry of control entry `index`
};
// The client heights are the window's height less the client area's top, so
// that the area ends with the window.
enum class Value {
  kWidth,
  kHeight,
  kLyricWidth,
  kLyricHeight,
  kPlaylistHeight,
  kLyricClientHeight,
  kPlaylistClientHeight
};
struct GeometryWrite {
  int layout;
  Place place;
  std::size_t index;
  std::size_t attribute;
  Value value;
};
constexpr GeometryWrite kGeometry[] = {
    {kControlLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 1, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 2, 3, Value::kWidth},
    {kControlLayout, Place::kBitmapEntry, 0, 4, Value::kHeight},
    {kControlLayout, Place::kBitmapEntry, 2, 2, Value::kHeight},
    {kControlLayout, Place::kWindowPositionChild, 2, 2, Value::kWidth},
    {kControlLayout, Place::kWindowPositionChild, 2, 3, Value::kHeight},
    {kControlLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kControlLayout, Place::kControlPosition, 2, 2, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 1, 3, Value::kWidth},
    {kEqualizerLayout, Place::kBitmapEntry, 2, 3, Value::kWidth},
    {kEqualizerLayout, Place::kWindowPositionChild, 2, 2, Value::kWidth},
    {kEqualizerLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kEqualizerLayout, Place::kControlPosition, 2, 2, Value::kWidth},
    {kControlShadeLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    {kLyricLayout, Place::kWindowPositionChild, 1, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kWindowPositionChild, 1, 3, Value::kLyricClientHeight},
    {kPlaylistLayout, Place::kWindowPositionChild, 1, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPositionChild, 1, 3, Value::kPlaylistClientHeight},
    // The windows' own sizes, which the player reads the window from: the
    // rows above resize their client areas and faces only, so without these
    // an equalizer narrower than the theme's, or an all-window skin's lyric
    // and playlist, would keep the theme's window size around the new face.
    {kEqualizerLayout, Place::kWindowPosition, 0, 2, Value::kWidth},
    // The shaded windows take the main window's width above; their face is
    // the left part of the theme's wider one.
    {kControlShadeLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kLyricShadeLayout, Place::kBitmapEntry, 0, 3, Value::kWidth},
    {kLyricLayout, Place::kWindowPosition, 0, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kWindowPosition, 0, 3, Value::kLyricHeight},
    {kPlaylistLayout, Place::kWindowPosition, 0, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPosition, 0, 3, Value::kPlaylistHeight},
    // What the player drags, snaps and frames the window by follows its width
    // too: the equalizer's drag and snap areas, the shaded windows' drag area
    // and frame, an all-window skin's lyric and playlist drag area and title bar.
    {kEqualizerLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kEqualizerLayout, Place::kWindowPositionChild, 1, 2, Value::kWidth},
    {kControlShadeLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kControlShadeLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kWindowPositionChild, 0, 2, Value::kWidth},
    {kLyricShadeLayout, Place::kControlPosition, 1, 2, Value::kWidth},
    {kLyricLayout, Place::kWindowPositionChild, 0, 2, Value::kLyricWidth},
    {kLyricLayout, Place::kControlPosition, 1, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kWindowPositionChild, 0, 2, Value::kLyricWidth},
    {kPlaylistLayout, Place::kControlPosition, 1, 2, Value::kLyricWidth},
};

_tagXMLNode* geometryTarget(CSkinpress& layouts, const GeometryWrite& write) {
  _tagXMLNode& root = layouts.layoutRoots[write.layout];
  switch (write.place) {
    case Place::kBitmapEntry:
      return bitmapEntry(root, write.index);
    case Place::kWindowPosition:
      return positionOf(controlEntry(root, 0));
    case Place::kWindowPositionChild: {
      _tagXMLNode* position = positionOf(controlEntry(root, 0));
      return position ? position->childAt(write.index) : nullptr;
    }
    case Place::kControlPosition:
      return positionOf(controlEntry(root, write.index));
  }
  return nullptr;
}

// The text a geometry row writes; none for a row that is to stay as the
// theme has it.
std::optional<std::u16string> geometryValue(Value value, const SkinData& data, const _tagXMLNode* target) {
  const std::int32_t w = data.SkinSize.cx;
  switch (value) {
    case Value::kWidth:
      return formatDecimal(w);
    case Value::kHeight:
      return formatDecimal(data.SkinSize.cy);
    default:
      break;
  }
  // A main-window-only skin keeps the lyric and playlist sizes of the
  // theme's own layouts: the player's default windows fit whatever main
  // window the template has, and a fixed size would only be a guess.
  if (data.SkinType != ST_USEALLWINDOW) return std::nullopt;
  const int detail = data.DetailSkinType;
  if (detail < 0 || detail > 2) return std::nullopt;
  switch (value) {
    case Value::kLyricWidth:
      return formatDecimal(detail == 0 ? Saturate32(i64{w} * 2) : w);
    case Value::kLyricHeight:
      return std::u16string(u"200");
    case Value::kPlaylistHeight:
      return std::u16string(detail == 2 ? u"300" : u"200");
    case Value::kLyricClientHeight:
    case Value::kPlaylistClientHeight: {
      const std::int32_t height = value == Value::kPlaylistClientHeight && detail == 2 ? 300 : 200;
      const std::u16string* top = target ? target->attributeValueAt(1) : nullptr;
      return formatDecimal(std::max<std::int32_t>(0, height - std::clamp(top ? parseDecimal(*top) : 0, 0, height)));
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

SkinSettingPage::SkinSettingPage(WizardContext& context, const AppEnvironment& environment, Dialogs& dialogs,
                                 SkinSettingLayout layout)
    : context_(context), environment_(environment), dialogs_(dialogs), layout_(layout), panel_(*this, dialogs) {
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
  selection_.clear();
  moving_.clear();
  rubberBand_.reset();
  gesture_ = Gesture::kNone;
  lastMoveOverlapped_ = false;
  // The history points into the layouts that are about to be cleared.
  undoEntries_.clear();
  undoGroups_.clear();
  // The panel's boxes follow the modes, which start off.
  if (panel_.pickBox()) panel_.setPickBox(false);
  if (panel_.buttonBox()) panel_.setButtonBox(false);
}

SkinSheetSources SkinSettingPage::sheetSources() const {
  SkinSheetSources sources;
  sources.data = context_.skinData;
  for (int window = 0; window < kSkinSheetCount; ++window)
    sources.colours[static_cast<std::size_t>(window)] = panel_.colours(window);
  sources.bandMini = panel_.bandMiniPicture();
  sources.picture = picture_.get();
  sources.themeFolder = environment_.themeFolder();
  return sources;
}

void SkinSettingPage::enter(std::shared_ptr<const PictureSource> picture) {
  SkinData& data = context_.skinData;
  picture_ = picture;

  // 1. Nothing of the previous skin survives.
  skinpress_.ClearXml();
  images_.DestroyImage();
  cursor_ = Cursor::kWait;
  skinReady_ = false;
  panelShown_ = false;
  resetEditing();
  selectedWindow_ = kMainWindow;
  selectedItem_ = 0;

  // 2.
  skinpress_.SetUseTemplate(1);
  if (data.UseEqualizerImage == 0) {
    images_.SetUseEqualizerImage(0);
    skinpress_.SetUseEqualizerImage(0);
  }

  // 3.
  const std::u16string themeFolder = EnginePath(environment_.themeFolder());
  const std::u16string templateFile =
      EnginePath(environment_.templatesFolder() / ("template" + std::to_string(data.Template) + ".xml"));
  skinpress_.ReadXmlFile(themeFolder, templateFile, data.SkinType, data.DetailSkinType);
  skinpress_.ConvertNegativeSize(kMainWindow, data.SkinSize.cx, data.SkinSize.cy, 0);

  // 4.
  if (data.SkinType == ST_USEONLYMAIN || data.SkinType == ST_USEALLWINDOW) {
    images_.ReadImageSet(themeFolder, skinpress_.layoutRoots, templateFile, data.SkinType);
  }

  // 5-6. Only the block the skin uses is made from the decoded picture: a
  // plain copy when it is not zoomed, else exactly the pixels of scaling the
  // whole picture and cutting the block out, resampled for the block alone.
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

  // 7. The block's corner is the picture's pixel at the start point.
  currentColour_ = part.GetPixel(0, 0);
  data.MainColor = currentColour_;
  part.Destroy();

  // 8-9.
  images_.DisplayTransparentControlButtons(skinpress_.layoutRoots[kControlLayout].childAt(1));
  writeGeometry();

  // 10-11.
  skinReady_ = true;
  writeDisplayColours();

  // 12-13.
  panel_.DeriveWindowColors(currentColour_);
  makeSamples();
  makeSuggestions(picture.get());
  readabilityFixes_.clear();

  // 14.
  panelShown_ = true;
  selectedItem_ = 0;
  selectedWindow_ = kWindowList[0].window;
  if (data.SkinType == ST_USEALLWINDOW) {
    windowListEnabled_ = false;
    notes_ = Notes{strings::kWarningMark, strings::kNoteMainWindowOnly, true, strings::kNoteBackgroundScope};
  } else {
    windowListEnabled_ = true;
    notes_ = Notes{};
  }

  // 15.
  panel_.SetupForWindow(selectedWindow_);
  frameChipsEnabled_ = true;
  cursor_ = Cursor::kArrow;
  repaint_ |= kRepaintSkinArea | kRepaintMouseColour | kRepaintCurrentColour | kRepaintPanel | kRepaintControls;
}

void SkinSettingPage::writeGeometry() {
  const SkinData& data = context_.skinData;
  for (const GeometryWrite& write : kGeometry) {
    _tagXMLNode* target = geometryTarget(skinpress_, write);
    const std::optional<std::u16string> value = geometryValue(write.value, data, target);
    if (!value) continue;
    setAttribute(target, write.attribute, *value);
  }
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

void SkinSettingPage::makeSamples() {
  const bool allWindows = context_.skinData.SkinType == ST_USEALLWINDOW;
  for (int window = 1; window <= kBandWindow; ++window) {
    // An all-windows skin pictures the lyric and playlist windows.
    if (allWindows && (window == kLyricWindow || window == kPlaylistWindow)) continue;
    images_.SetSampleBgColor(panel_.colours(window), window);
  }
  for (const SampleGradation& g : kSampleGradations) {
    images_.SetSampleGradation(g.window, g.rect, panel_.colours(g.window).Bg);
  }
}

void SkinSettingPage::repaintSamples() {
  for (int window = 1; window <= kBandWindow; ++window) images_.SetSampleBgColor(panel_.colours(window), window);
}

void SkinSettingPage::makeSuggestions(const PictureSource* picture) {
  suggestions_.clear();
  if (!picture) return;
  const SkinData& data = context_.skinData;
  const SIZE area = data.SkinType == ST_USEALLWINDOW ? data.SkinWholeSize : data.SkinSize;
  const CImage& main = images_.previewPictures[0];
  const CImage& equalizer = images_.sampleImages[1];
  const SIZE size = kSuggestionPreviewSize;
  for (const ColourSuggestion& s : SuggestBackgroundColours(*picture, data.UsedImageSize, data.StartPoint, area)) {
    SuggestedColour suggestion{s.colour, s.share, {}};
    // The equalizer sample painted in the proposal's derived colours; the
    // samples are made again from the current colour below.
    panel_.DeriveWindowColors(s.colour);
    images_.SetSampleBgColor(panel_.colours(1), 1);
    CImage& preview = suggestion.preview;
    if (preview.Create(size.cx, size.cy, 24)) {
      for (std::int32_t y = 0; y < size.cy; ++y) {
        std::uint8_t* row = preview.GetBits() + static_cast<std::ptrdiff_t>(y) * preview.GetPitch();
        for (std::int32_t x = 0; x < size.cx; ++x, row += 3) {
          row[0] = GetBValue(s.colour);
          row[1] = GetGValue(s.colour);
          row[2] = GetRValue(s.colour);
        }
      }
      // The main window over the upper part, the equalizer under it, both
      // scaled to the width less a frame of the colour.
      const std::int32_t w = size.cx - 4;
      std::int32_t top = 2;
      for (const CImage* window : {&main, &equalizer}) {
        if (window->IsNull()) continue;
        const std::int32_t h = std::max(1, window->GetHeight() * w / std::max(1, window->GetWidth()));
        window->Draw(preview, RECT{2, top, 2 + w, top + h}, RECT{0, 0, window->GetWidth(), window->GetHeight()},
                     Interpolation::kBilinear);
        top += h + 2;
      }
    }
    suggestions_.push_back(std::move(suggestion));
  }
  if (!suggestions_.empty()) {
    panel_.DeriveWindowColors(currentColour_);
    makeSamples();
  }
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

bool SkinSettingPage::fixReadability() {
  if (!skinReady_) return false;
  ReadabilityInput input = ReadabilityInputOf(*this, context_.skinData.SkinType);
  std::vector<ReadabilityFix> fixes = ApplyReadabilityFixes(input);
  if (fixes.empty()) return false;
  for (const ReadabilityFix& fix : fixes) setFixedColour(fix.window, fix.item, fix.after);
  readabilityFixes_ = std::move(fixes);
  repaint_ |= kRepaintPanel | kRepaintSkinArea;
  return true;
}

void SkinSettingPage::undoReadabilityFix() {
  for (auto it = readabilityFixes_.rbegin(); it != readabilityFixes_.rend(); ++it)
    setFixedColour(it->window, it->item, it->before);
  readabilityFixes_.clear();
  repaint_ |= kRepaintPanel | kRepaintSkinArea;
}

void SkinSettingPage::setFixedColour(int window, const std::u16string& item, COLORREF colour) {
  if (window == kMainWindow) {
    // A display text: its colour stands in the Control layout.
    if (_tagXMLNode* list = skinpress_.layoutRoots[kControlLayout].childAt(1)) {
      for (const auto& control : list->children) {
        const std::u16string* name = control->attributeValueAt(0);
        if (name && *name == item) setAttribute(control->childAt(2), 2, ColorToHex(colour));
      }
    }
    return;
  }
  const ColourItem which = item == u"FocusFont" ? ColourItem::kFocusFont : ColourItem::kFont;
  panel_.setColour(window, which, colour);
}

void SkinSettingPage::chooseSuggestedColour(std::size_t index) {
  if (!skinReady_ || index >= suggestions_.size()) return;
  // As a pick-mode click that found this colour.
  mouseColour_ = suggestions_[index].colour;
  takeMainColour(mouseColour_);
  repaint_ |= kRepaintMouseColour | kRepaintSkinArea;
}

void SkinSettingPage::takeMainColour(COLORREF colour) {
  // Every scheme is derived afresh: a readability fix made before is gone.
  readabilityFixes_.clear();
  currentColour_ = colour;
  panel_.DeriveWindowColors(colour);
  if (context_.skinData.SkinType == ST_USEONLYMAIN) repaintSamples();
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

std::vector<RECT> SkinSettingPage::selectionRects() const {
  if (!moving_.empty()) return moving_;
  std::vector<RECT> rects;
  rects.reserve(selection_.size());
  for (const Selected& s : selection_) rects.push_back(s.rect);
  return rects;
}

unsigned SkinSettingPage::takeRepaint() { return std::exchange(repaint_, kRepaintNothing); }

// --- Mouse ----------------------------------------------------------------

POINT SkinSettingPage::toArea(POINT page) const {
  const RECT area = skinArea();
  return POINT{Saturate32(i64{page.x} - area.left), Saturate32(i64{page.y} - area.top)};
}

bool SkinSettingPage::insideArea(POINT page) const { return PtInRect(skinArea(), page); }

SkinSettingPage::Selected SkinSettingPage::selectedFromLayout(_tagXMLNode* control) const {
  const ImageRect r = images_.GetLayoutRect(control);
  const RECT area = skinArea();
  const i64 left = i64{area.left} + r.left;
  const i64 top = i64{area.top} + r.top;
  return Selected{control, makeRect(left, top, left + r.width, top + r.height), SIZE{r.width, r.height}};
}

bool SkinSettingPage::isSelected(const _tagXMLNode* control) const {
  return std::any_of(selection_.begin(), selection_.end(),
                     [control](const Selected& s) { return s.control == control; });
}

void SkinSettingPage::refreshFromLayout() {
  for (Selected& s : selection_) s = selectedFromLayout(s.control);
}

RECT SkinSettingPage::bandTo(POINT point) const {
  const RECT area = skinArea();
  const auto clampX = [&area](i64 x) { return std::max<i64>(area.left, std::min<i64>(x, area.right)); };
  const auto clampY = [&area](i64 y) { return std::max<i64>(area.top, std::min<i64>(y, area.bottom)); };
  const i64 x0 = clampX(pressPoint_.x), x1 = clampX(point.x);
  const i64 y0 = clampY(pressPoint_.y), y1 = clampY(point.y);
  return makeRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void SkinSettingPage::selectByBand(const RECT& band) {
  if (images_.imageContents.empty()) return;
  const RECT area = skinArea();
  const RECT inArea = offsetRect(band, -i64{area.left}, -i64{area.top});
  // The controls are reached from the main window's bitmap entries, in their
  // order, as the hit test reaches them.
  for (const auto& record : images_.imageContents[0]) {
    _tagXMLNode* control = record && record->node ? CSkinpress::FindBitmaptoLayout(record->node) : nullptr;
    if (!control || isContainer(*control) || isHidden(*control) || isSelected(control)) continue;
    const ImageRect r = images_.GetLayoutRect(control);
    const RECT rect = makeRect(r.left, r.top, i64{r.left} + r.width, i64{r.top} + r.height);
    if (IsRectEmpty(IntersectRects(rect, inArea))) continue;
    selection_.push_back(selectedFromLayout(control));
  }
}

POINT SkinSettingPage::clampedMove(POINT delta) const {
  if (selection_.empty()) return POINT{};
  i64 left = std::numeric_limits<i64>::max(), top = left;
  i64 right = std::numeric_limits<i64>::min(), bottom = right;
  for (const Selected& s : selection_) {
    left = std::min<i64>(left, s.rect.left);
    top = std::min<i64>(top, s.rect.top);
    right = std::max<i64>(right, s.rect.right);
    bottom = std::max<i64>(bottom, s.rect.bottom);
  }
  const RECT area = skinArea();
  // Flush with an edge rather than past it; a box larger than the area keeps
  // its left and top edges inside.
  const i64 dx = std::max<i64>(area.left - left, std::min<i64>(delta.x, area.right - right));
  const i64 dy = std::max<i64>(area.top - top, std::min<i64>(delta.y, area.bottom - bottom));
  return POINT{Saturate32(dx), Saturate32(dy)};
}

void SkinSettingPage::applyMoves(const COLORREF* colour) {
  const RECT area = skinArea();
  for (const Selected& s : selection_) {
    images_.MoveButton(s.control, offsetRect(s.rect, -i64{area.left}, -i64{area.top}), kMainWindow, nullptr, colour);
  }
}

void SkinSettingPage::moveSelection(POINT delta) {
  const POINT d = clampedMove(delta);
  // Held at the edge it already touches: nothing moves, nothing to undo.
  if (selection_.empty() || d == POINT{}) return;

  const RECT area = skinArea();
  // Asked as the player's maker always asked; an overlap does not block the
  // move, it is only reported.
  lastMoveOverlapped_ = false;
  for (const Selected& s : selection_) {
    const RECT target = offsetRect(s.rect, i64{d.x} - area.left, i64{d.y} - area.top);
    if (images_.ExistImageInRect(&skinpress_, s.control, target, 0) != 0) {
      lastMoveOverlapped_ = true;
      break;
    }
  }

  undoEntries_.insert(undoEntries_.end(), selection_.begin(), selection_.end());
  undoGroups_.push_back(selection_.size());
  for (Selected& s : selection_) s.rect = offsetRect(s.rect, d.x, d.y);
  // Twice: the second pass redraws each control over the background its
  // neighbours' first pass restored.
  applyMoves(nullptr);
  applyMoves(nullptr);
  // MoveButton keeps a one-pixel margin inside the picture, so a selection
  // dragged flush with an edge lands one pixel in: show where it landed.
  refreshFromLayout();
}

void SkinSettingPage::mousePress(POINT point, bool controlKey) {
  if (!skinReady_ || selectedWindow_ != kMainWindow) return;
  if (pickMode_) {
    if (!insideArea(point)) return;
    const POINT at = toArea(point);
    mouseColour_ = images_.previewPictures[0].GetPixel(at.x, at.y);
    cursor_ = Cursor::kCross;
    takeMainColour(mouseColour_);
    repaint_ |= kRepaintMouseColour;
    return;
  }
  if (!buttonMode_) return;

  moving_.clear();
  pressPoint_ = point;
  repaint_ |= kRepaintSkinArea;
  if (!insideArea(point)) {
    selection_.clear();
    rubberBand_.reset();
    gesture_ = Gesture::kOutside;
    return;
  }
  _tagXMLNode* hit = images_.GetImageInPoint(&skinpress_, toArea(point), 0);
  if (hit && controlKey) {
    const auto found =
        std::find_if(selection_.begin(), selection_.end(), [hit](const Selected& s) { return s.control == hit; });
    if (found != selection_.end()) {
      selection_.erase(found);
    } else {
      selection_.push_back(selectedFromLayout(hit));
    }
    gesture_ = Gesture::kIgnored;
    return;
  }
  if (hit) {
    if (!isSelected(hit)) selection_.assign(1, selectedFromLayout(hit));
    gesture_ = Gesture::kDrag;
    return;
  }
  selection_.clear();
  rubberBand_ = RECT{point.x, point.y, point.x, point.y};
  gesture_ = Gesture::kBand;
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
  if (!buttonMode_) return;
  if (gesture_ == Gesture::kBand) {
    rubberBand_ = bandTo(point);
    repaint_ |= kRepaintSkinArea;
  } else if (gesture_ == Gesture::kDrag && !selection_.empty()) {
    const POINT d =
        clampedMove(POINT{Saturate32(i64{point.x} - pressPoint_.x), Saturate32(i64{point.y} - pressPoint_.y)});
    moving_.clear();
    for (const Selected& s : selection_) moving_.push_back(offsetRect(s.rect, d.x, d.y));
    repaint_ |= kRepaintSkinArea;
  }
}

void SkinSettingPage::mouseRelease(POINT point) {
  const Gesture gesture = std::exchange(gesture_, Gesture::kNone);
  if (!skinReady_ || selectedWindow_ != kMainWindow || !buttonMode_) return;
  const bool inside = insideArea(point);
  switch (gesture) {
    case Gesture::kNone:
    case Gesture::kOutside:
    case Gesture::kIgnored:
      return;
    case Gesture::kBand:
      repaint_ |= kRepaintSkinArea;
      if (!inside && !selection_.empty()) {
        refreshFromLayout();
      } else {
        // Outside with nothing selected, the release point is clamped into
        // the area as bandTo clamps every corner.
        selectByBand(bandTo(point));
      }
      rubberBand_.reset();
      return;
    case Gesture::kDrag:
      repaint_ |= kRepaintSkinArea;
      // Dropped outside: the selection stays where it was.
      if (!moving_.empty()) moving_.clear();
      if (!inside) return;
      if (point == pressPoint_) {
        _tagXMLNode* hit = images_.GetImageInPoint(&skinpress_, toArea(point), 0);
        if (hit && !isSelected(hit)) selection_.push_back(selectedFromLayout(hit));
        return;
      }
      moveSelection(POINT{Saturate32(i64{point.x} - pressPoint_.x), Saturate32(i64{point.y} - pressPoint_.y)});
      return;
  }
}

// --- Panel messages -------------------------------------------------------

void SkinSettingPage::recolourSelected() {
  if (selection_.empty()) {
    dialogs_.showMessage(strings::text(strings::kNoButtonSelected), strings::text(strings::kProgramName));
    // Ticking the box sends button mode on (and pick mode off) back here.
    panel_.setButtonBox(true);
    setButtonMode(true);
    repaint_ |= kRepaintPanel;
    return;
  }
  const std::optional<COLORREF> colour = dialogs_.chooseColour(context_.skinData.MainColor);
  if (!colour) return;
  applyMoves(&*colour);
  refreshFromLayout();
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::undoMove() {
  if (undoGroups_.empty()) return;
  selection_.clear();
  moving_.clear();
  rubberBand_.reset();
  gesture_ = Gesture::kNone;
  const std::size_t count = std::min(undoGroups_.back(), undoEntries_.size());
  undoGroups_.pop_back();
  const auto first = undoEntries_.end() - static_cast<std::ptrdiff_t>(count);
  selection_.assign(first, undoEntries_.end());
  undoEntries_.erase(first, undoEntries_.end());
  applyMoves(nullptr);
  applyMoves(nullptr);
  refreshFromLayout();
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::setPickMode(bool on) {
  selection_.clear();
  moving_.clear();
  rubberBand_.reset();
  gesture_ = Gesture::kNone;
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
    moving_.clear();
    rubberBand_.reset();
    gesture_ = Gesture::kNone;
  }
  repaint_ |= kRepaintSkinArea;
}

void SkinSettingPage::chooseBackgroundColour() {
  if (const std::optional<COLORREF> colour = dialogs_.chooseColour(context_.skinData.MainColor)) {
    takeMainColour(*colour);
  }
  context_.skinData.MainColor = currentColour_;
}

void SkinSettingPage::windowColoursChanged(const WindowColor& colours, int window) {
  // The panel reports the window it shows, which is the selected one.
  images_.SetSampleBgColor(colours, window);
  repaint_ |= kRepaintSkinArea;
}
