#include "app/core/pages/window_colour_panel.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/base/dialogs.h"
#include "app/core/base/window_index.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "engine/xml/xml_value.h"

namespace {

using namespace window_index;

// Layout roots the panel reads or writes besides the windows' own.

// Where the mini picture sits in the band sample.
constexpr POINT kBandMiniPlace{1, 25};

/// The label of every item before a window sets its own; 0 for the four
/// that every window names itself.
constexpr int kDefaultLabels[kColourItemCount] = {
    strings::kColourBg,
    strings::kColourBg2,
    strings::kColourBg3,
    strings::kColourFont,
    strings::kColourFocusBg,
    strings::kColourFocusFont,
    strings::kColourFocusTop,
    strings::kColourFocusBottom,
    0,
    0,
    0,
    0,
};

struct LabelOverride {
  ColourItem item;
  int labelId;
};

/// What one window shows: caption, items (in the panel's order) and the
/// labels it gives its items.
struct WindowItems {
  int captionId = 0;
  std::vector<ColourItem> items;
  std::vector<LabelOverride> labels;
};

const WindowItems& itemsOf(int window) {
  using enum ColourItem;
  static const WindowItems kEqualizer{strings::kPanelEqualizer,
                                      {kBg, kBg2, kBg3, kFont, kEtc1, kEtc2, kEtc3},
                                      {{kEtc1, strings::kEqualizerBalanceVolumeLabel},
                                       {kEtc2, strings::kEqualizerSliderLabel},
                                       {kEtc3, strings::kEqualizerPresetLabel}}};
  static const WindowItems kLyric{
      strings::kPanelLyric,
      {kBg, kBg2, kBg3, kFont, kFocusBg, kFocusFont, kFocusTop, kFocusBottom, kEtc1, kEtc2, kEtc3, kEtc4},
      {{kFocusFont, strings::kLyricAuthorLinkLabel},
       {kFocusTop, strings::kColourFocusTop},
       {kEtc1, strings::kLyricAuthorBackgroundLabel},
       {kEtc2, strings::kLyricAuthorFrameLabel},
       {kEtc3, strings::kLyricSliderLabel},
       {kEtc4, strings::kLyricTextBackgroundLabel}}};
  static const WindowItems kPlaylist{strings::kPanelPlaylist,
                                     {kBg, kBg2, kBg3, kFont, kFocusBg, kFocusFont, kFocusTop, kEtc1},
                                     {{kFocusTop, strings::kPlaylistBackgroundLabel},
                                      {kFocusFont, strings::kColourFocusFont},
                                      {kEtc1, strings::kPlaylistSliderLabel}}};
  static const WindowItems kBand{strings::kPanelBand,
                                 {kBg, kBg2, kBg3, kFont, kEtc1, kEtc2},
                                 {{kEtc1, strings::kBandTitleBackgroundLabel}, {kEtc2, strings::kBandTitleFrameLabel}}};
  // Windows 4 and 5 are not offered by the page; they show nothing.
  static const WindowItems kNone{};
  switch (window) {
    case kEqualizerWindow:
      return kEqualizer;
    case kLyricWindow:
      return kLyric;
    case kPlaylistWindow:
      return kPlaylist;
    case kBandWindow:
      return kBand;
    default:
      return kNone;
  }
}

std::u16string& field(WindowColor& colours, ColourItem item) { return WindowSchemes::field(colours, item); }
const std::u16string& field(const WindowColor& colours, ColourItem item) { return WindowSchemes::field(colours, item); }

_tagXMLNode* controlList(CSkinpress& layouts, int layout) { return layouts.layoutRoots[layout].childAt(1); }

}  // namespace

WindowColourPanel::WindowColourPanel(PanelListener& listener, Dialogs& dialogs)
    : listener_(listener), dialogs_(dialogs) {}

void WindowColourPanel::attach(CSkinpress* layouts, CImageControl* images) {
  layouts_ = layouts;
  images_ = images;
}

const WindowColourPanel::Setup& WindowColourPanel::SetupForWindow(int window) {
  if (window < 0 || window >= kWindowImageCount) return setup_;
  Setup next;
  next.window = window;
  if (window == kMainWindow) {
    next.captionId = strings::kPanelMain;
    next.tools = true;
    next.undoShown = true;
  } else {
    const WindowItems& shown = itemsOf(window);
    next.captionId = shown.captionId;
    int row = 0;
    for (const ColourItem item : shown.items) {
      int label = kDefaultLabels[static_cast<int>(item)];
      for (const LabelOverride& o : shown.labels) {
        if (o.item == item) label = o.labelId;
      }
      next.items.push_back(ShownItem{item, label, row++});
    }
    if (window == kBandWindow) {
      next.bandPicture = true;
      next.miniPictureSize = readMiniPictureSize();
    }
    // The editing modes belong to the main window.
    pickBox_ = false;
    buttonBox_ = false;
    listener_.setPickMode(false);
    listener_.setButtonMode(false);
  }
  setup_ = std::move(next);
  return setup_;
}

COLORREF WindowColourPanel::chipColour(ColourItem item) const {
  return HexToColor(field(colours(setup_.window), item));
}

bool WindowColourPanel::shows(ColourItem item) const {
  for (const ShownItem& s : setup_.items) {
    if (s.item == item) return true;
  }
  return false;
}

void WindowColourPanel::chipClicked(ColourItem item) {
  if (!shows(item)) return;
  const int window = setup_.window;
  WindowColor& scheme = colours(window);
  const std::optional<COLORREF> chosen = dialogs_.chooseColour(chipColour(item));
  if (chosen) field(scheme, item) = ColorToHex(*chosen);
  // A cancelled dialog refreshes too: the page shows what the layouts hold.
  writeTextColours(window);
  if (images_) images_->SetSampleBgColor(scheme, window);
  listener_.windowColoursChanged(scheme, window);
  if (chosen) listener_.panelEdited(EditKind::kWindowColour);
}

void WindowColourPanel::setColour(int window, ColourItem item, COLORREF colour) {
  if (window < 0 || window >= kWindowImageCount) return;
  WindowColor& scheme = colours(window);
  field(scheme, item) = ColorToHex(colour);
  writeTextColours(window);
  if (images_) images_->SetSampleBgColor(scheme, window);
  listener_.windowColoursChanged(scheme, window);
}

void WindowColourPanel::writeTextColours(int window) {
  if (!layouts_ || !images_) return;
  // The engine's window operations write exactly these places (and are what
  // the save runs again); their painted target is not needed here.
  CImage scratch;
  const WindowColor& scheme = colours(window);
  switch (window) {
    case kEqualizerWindow:
      images_->SetEquealizerImage(&scratch, controlList(*layouts_, kEqualizerWindow), scheme);
      break;
    case kLyricWindow:
      images_->SetLyricWindowImage(&scratch, controlList(*layouts_, kLyricWindow), scheme);
      break;
    case kPlaylistWindow:
      images_->SetPlaylistImage(&scratch, controlList(*layouts_, kPlaylistWindow), scheme);
      break;
    case kBandWindow:
      // No mini picture: the engine would release it.
      images_->SetBandImage(&scratch, controlList(*layouts_, kBandChildLayout),
                            controlList(*layouts_, kBandChildVertLayout), scheme, nullptr);
      break;
    default:
      break;
  }
}

void WindowColourPanel::setPickBox(bool ticked) {
  pickBox_ = ticked;
  if (ticked) {
    buttonBox_ = false;
    listener_.setPickMode(true);
    listener_.setButtonMode(false);
  } else {
    listener_.setPickMode(false);
  }
}

void WindowColourPanel::setButtonBox(bool ticked) {
  buttonBox_ = ticked;
  if (ticked) {
    pickBox_ = false;
    listener_.setButtonMode(true);
    listener_.setPickMode(false);
  } else {
    listener_.setButtonMode(false);
  }
}

SIZE WindowColourPanel::readMiniPictureSize() const {
  if (!layouts_) return {};
  const _tagXMLNode* list = controlList(*layouts_, kBandLayout);
  if (!list) return {};
  for (const auto& control : list->children) {
    const std::u16string* name = control->attributeValueAt(0);
    if (!name || !equalsIgnoreCase(*name, u"miniImage")) continue;
    const _tagXMLNode* position = control->childAt(0);
    const std::u16string* w = position ? position->attributeValueAt(2) : nullptr;
    const std::u16string* h = position ? position->attributeValueAt(3) : nullptr;
    const SIZE size{w ? parseDecimal(*w) : 0, h ? parseDecimal(*h) : 0};
    // A damaged entry gives no slot rather than a picture of no pixels.
    if (size.cx <= 0 || size.cy <= 0) return {};
    return size;
  }
  return {};
}

void WindowColourPanel::openBandPicture(const RegionChooser& chooseRegion) {
  const SIZE mini = readMiniPictureSize();
  if (setup_.window == kBandWindow) setup_.miniPictureSize = mini;
  // Without a slot there is nothing to fill: asking for a file would only
  // lead to a region dialog that closes at once.
  if (mini.cx <= 0 || mini.cy <= 0 || !images_) return;

  const std::optional<std::filesystem::path> file =
      dialogs_.openFile(bandFolder_, strings::text(strings::kBandPictureFileFilter));
  if (!file) return;
  bandFolder_ = file->parent_path();
  const std::optional<POINT> origin = chooseRegion ? chooseRegion(mini, *file) : std::nullopt;
  if (!origin) return;

  CImage picture;
  if (picture.Load(*file) != ImageStatus::kOk) return;
  auto chosen = std::make_unique<CImage>();
  images_->GetButtonImage(chosen.get(), ImageRect{origin->x, origin->y, mini.cx, mini.cy}, &picture);
  if (chosen->IsNull()) return;

  WindowColor& band = colours(kBandWindow);
  if (band.MiniPicture == 0) {
    // What the sample showed before any mini picture covered it.
    auto saved = std::make_unique<CImage>();
    images_->GetButtonImage(saved.get(), ImageRect{kBandMiniPlace.x, kBandMiniPlace.y, mini.cx, mini.cy},
                            &images_->sampleSources[kBandWindow]);
    bandSaved_ = std::move(saved);
  }
  // The engine only copies from it; the panel keeps it for the save.
  images_->SetBandMiniImage(chosen.get());
  schemes_.setBandMiniPicture(std::move(chosen));
  band.MiniPicture = 1;
  listener_.windowColoursChanged(band, kBandWindow);
  listener_.panelEdited(EditKind::kBandPicture);
}

void WindowColourPanel::restore(const std::array<WindowColor, 7>& schemes, const CImage* bandMini,
                                const CImage* bandSaved) {
  for (int w = 0; w < 7; ++w) colours(w) = schemes[static_cast<std::size_t>(w)];
  schemes_.setBandMiniPicture(bandMini ? std::make_unique<CImage>(*bandMini) : nullptr);
  bandSaved_ = bandSaved ? std::make_unique<CImage>(*bandSaved) : nullptr;
}
