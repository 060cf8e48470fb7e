#include "app/core/pages/window_colour_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/pages/region_select.h"
#include "app/strings/string_table.h"
#include "engine/image/colour.h"
#include "engine/image/image_control.h"
#include "engine/layout/skinpress.h"
#include "platform/text.h"
#include "tests/app_core/wizard_testing.h"
#include "tests/support/image_testing.h"
#include "tests/support/temp_folder.h"

namespace {

using testing_support::imagesEqual;
using testing_support::pixelAt;
using wizard_testing::AnsweredDialogs;
using enum ColourItem;

/// Records every call of the panel to the page, in order.
class RecordingListener : public PanelListener {
 public:
  std::vector<std::string> calls;
  // Holds copies of the schemes as they were at the moment of the call, so a later edit in the
  // panel does not alter what a test compares.
  std::vector<WindowColor> changed;

  void recolourSelected() override { calls.push_back("recolour"); }
  void undoMove() override { calls.push_back("undo"); }
  // On and off get different texts, so one comparison of the list checks which mode was switched,
  // in which direction and in what order.
  void setPickMode(bool on) override { calls.push_back(on ? "pick on" : "pick off"); }
  void setButtonMode(bool on) override { calls.push_back(on ? "button on" : "button off"); }
  void chooseBackgroundColour() override { calls.push_back("background"); }
  void windowColoursChanged(const WindowColor& colours, int window) override {
    calls.push_back("changed " + std::to_string(window));
    changed.push_back(colours);
  }
};

/// Answered dialogs that also record where the colour dialog starts and the
/// file dialog's filter.
class RecordingDialogs : public AnsweredDialogs {
 public:
  std::vector<COLORREF> colourStarts;
  std::vector<std::string> filters;

  std::optional<COLORREF> chooseColour(COLORREF initial) override {
    // Recorded before the answer is fetched, so a cancelled dialog still counts as opened, and an
    // empty list proves that no dialog was asked for.
    colourStarts.push_back(initial);
    return AnsweredDialogs::chooseColour(initial);
  }
  std::optional<std::filesystem::path> openFile(const std::filesystem::path& folder,
                                                const std::string& filter) override {
    filters.push_back(filter);
    return AnsweredDialogs::openFile(folder, filter);
  }
};

std::u16string& fieldOf(WindowColor& c, ColourItem item) {
  // The order of this table must match the numeric values of ColourItem, since the item is used
  // directly as the index. For example kFocusTop is 6 and picks FocusTop, the seventh entry. The
  // result refers into the caller's scheme, so writing through it changes that scheme.
  std::u16string* fields[kColourItemCount] = {&c.Bg,       &c.Bg2,         &c.Bg3,  &c.Font, &c.FocusBg, &c.FocusFont,
                                              &c.FocusTop, &c.FocusBottom, &c.Etc1, &c.Etc2, &c.Etc3,    &c.Etc4};
  return *fields[static_cast<int>(item)];
}

/// Every field of a scheme in the panel's order.
std::vector<std::u16string> fieldsOf(WindowColor c) {
  // The scheme is taken by value because fieldOf needs one it may modify; that lets callers pass
  // const schemes. Comparing the resulting lists covers the twelve colours but not MiniPicture.
  std::vector<std::u16string> out;
  for (int i = 0; i < kColourItemCount; ++i) out.push_back(fieldOf(c, static_cast<ColourItem>(i)));
  return out;
}

/// A scheme whose twelve colours all differ: "0100aa", "0200aa", ...
WindowColor distinctScheme() {
  WindowColor c;
  for (int i = 0; i < kColourItemCount; ++i) {
    // Red is the item's index plus one and blue is fixed at 0xaa, so a colour read back names the
    // item it came from: kFont is index 3 and gives "0400aa". As red stays below 0xaa, swapped red
    // and blue bytes would show up too.
    fieldOf(c, static_cast<ColourItem>(i)) = ColorToHex(RGB(static_cast<std::uint8_t>(i + 1), 0, 0xaa));
  }
  return c;
}

/// The first control entry of a layout's control list named `name` exactly.
_tagXMLNode* control(CSkinpress& layouts, int layout, std::u16string_view name) {
  // The second child of a layout root is taken as its control list, and the first attribute of an
  // entry as its name.
  const _tagXMLNode* list = layouts.layoutRoots[layout].childAt(1);
  if (!list) return nullptr;
  for (const auto& c : list->children) {
    // The comparison respects case, so an entry must be fetched before a test changes its name, or
    // be looked up by the new name. The pointer leads into the live tree, and writes through it
    // are seen by the panel.
    if (const std::u16string* n = c->attributeValueAt(0); n && *n == name) return c.get();
  }
  return nullptr;
}

/// Attribute `attribute` of child `child` of a control entry, as UTF-8.
std::string attributeOf(_tagXMLNode* entry, std::size_t child, std::size_t attribute) {
  // A null entry, an absent child and an absent attribute all end in the same marker text, so a
  // failed lookup shows as a readable mismatch instead of a crash.
  const _tagXMLNode* c = entry ? entry->childAt(child) : nullptr;
  const std::u16string* v = c ? c->attributeValueAt(attribute) : nullptr;
  return v ? Utf16ToUtf8(*v) : std::string("<missing>");
}

/// The panel over a skin built from template 1 of the bundled data, as the
/// skin setting page's entry routine reads it (skin type 0).
class WindowColourPanelTest : public ::testing::Test {
 protected:
  // The panel is given the listener and dialogs that the test later inspects, so both have to be
  // constructed before it.
  WindowColourPanelTest() : panel(listener, dialogs) {
    const std::filesystem::path program = wizard_testing::kBundledProgram.parent_path();
    const std::u16string theme = Utf8ToUtf16((program / "theme" / "Basic13").string()) + u"/";
    const std::u16string templateFile = Utf8ToUtf16((program / "template" / "template" / "template1.xml").string());
    // Both engine objects are emptied before their options are set and the files are read.
    layouts.ClearXml();
    images.DestroyImage();
    layouts.SetUseTemplate(1);
    images.SetUseEqualizerImage(0);
    layouts.SetUseEqualizerImage(0);
    layouts.ReadXmlFile(theme, templateFile, 0, 0);
    layouts.ConvertNegativeSize(0, 275, 100, 0);
    // The image set is read using the layout roots, so the XML has to be loaded before this call.
    images.ReadImageSet(theme, layouts.layoutRoots, templateFile, 0);
    panel.attach(&layouts, &images);
    // Gives the windows a known scheme: tests further down rely on main colour 3080c0, bright
    // 94e4ff and dark 003070.
    panel.DeriveWindowColors(RGB(0x30, 0x80, 0xc0));
  }

  CSkinpress layouts;
  CImageControl images;
  RecordingListener listener;
  RecordingDialogs dialogs;
  // Declared last so that it is built after, and destroyed before, the layouts, images, listener
  // and dialogs it works with.
  WindowColourPanel panel;
};

// ---------------------------------------------------------------------------
// Derivation

TEST(WindowColourPanelDerive, EveryWindowFromTheMainColour) {
  // c = (0x30, 0x80, 0xc0); bright = +100 capped (0x94, 0xe4, 0xff); dark =
  // -80 floored (0x00, 0x30, 0x70).
  const std::u16string c = u"3080c0", b = u"94e4ff", d = u"003070";
  // Bg, Bg2, Bg3, Font, FocusBg, FocusFont, FocusTop, FocusBottom, Etc1..4
  const std::vector<std::u16string> plain = {c, b, d, d, d, b, b, d, c, c, c, c};
  // Differs from the plain scheme in FocusBg and FocusBottom, which are bright here instead of
  // dark.
  const std::vector<std::u16string> lyric = {c, b, d, d, b, b, b, b, c, c, c, c};  // focus colours all bright
  // Differs from the plain scheme in FocusBg and FocusFont, which take the unmodified main colour
  // instead of dark and bright.
  const std::vector<std::u16string> list = {c, b, d, d, c, c, b, d, c, c, c, c};   // focus bar and text are c

  CImageControl engine;
  // Runs once with no image engine and once with an empty one; layouts are null both times. The
  // derived colours must not depend on a loaded skin.
  for (CImageControl* images : {static_cast<CImageControl*>(nullptr), &engine}) {
    RecordingListener listener;
    AnsweredDialogs dialogs;
    WindowColourPanel panel(listener, dialogs);
    panel.attach(nullptr, images);
    panel.colours(6).MiniPicture = 1;
    panel.DeriveWindowColors(RGB(0x30, 0x80, 0xc0));
    // Covers all indices 0 to 6, including 4 and 5, which have no case in the set-up test but
    // still receive the plain scheme.
    for (int w = 0; w < 7; ++w) {
      SCOPED_TRACE("window " + std::to_string(w) + (images ? " with the engine" : " without the engine"));
      EXPECT_EQ(fieldsOf(panel.colours(w)), w == 2 ? lyric : (w == 3 ? list : plain));
    }
    EXPECT_EQ(panel.colours(6).MiniPicture, 1);  // the flag is no colour
    // Deriving colours is silent: a caller that wants the page to react cannot count on
    // windowColoursChanged from here.
    EXPECT_TRUE(listener.calls.empty());
  }
}

TEST(WindowColourPanelDerive, PlaylistFocusColoursAreTheMainColourEvenAtTheLimits) {
  RecordingListener listener;
  AnsweredDialogs dialogs;
  WindowColourPanel panel(listener, dialogs);
  // Black and white are where adding 100 or subtracting 80 gets clamped, and the third colour
  // mixes both limits with 90, which clamps neither way. A focus colour computed by brightening
  // and then darkening would come out wrong here, while a plain copy of the main colour does not.
  for (const COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 90)}) {
    panel.DeriveWindowColors(c);
    EXPECT_EQ(panel.colours(3).FocusBg, ColorToHex(c));
    EXPECT_EQ(panel.colours(3).FocusFont, ColorToHex(c));
  }
}

TEST_F(WindowColourPanelTest, ChangingTheMainColourResetsEditedLyricColours) {
  panel.SetupForWindow(2);
  // The answers are used up in order: the first click takes 010203, the second 040506.
  dialogs.colours = {RGB(1, 2, 3), RGB(4, 5, 6)};
  panel.chipClicked(kFocusBg);
  panel.chipClicked(kEtc4);
  // Asserted first, because the reset below would prove nothing if the edits had not reached the
  // scheme.
  ASSERT_EQ(panel.colours(2).FocusBg, u"010203");
  ASSERT_EQ(panel.colours(2).Etc4, u"040506");
  panel.DeriveWindowColors(RGB(0x30, 0x80, 0xc0));
  EXPECT_EQ(panel.colours(2).FocusBg, u"94e4ff");
  EXPECT_EQ(panel.colours(2).Etc4, u"3080c0");
}

// ---------------------------------------------------------------------------
// Set-up per window

struct SetupCase {
  // The selected window, followed by the set-up the panel must report for it. The tools flag also
  // decides whether undo is shown, and the band flag whether a mini picture size is expected.
  int window;
  int caption;
  std::vector<std::pair<ColourItem, int>> items;  // shown, in row order, with labels
  bool tools;
  bool band;
};

TEST_F(WindowColourPanelTest, SetupPerWindow) {
  namespace s = strings;
  const std::vector<SetupCase> cases = {
      {0, s::kPanelMain, {}, true, false},
      {1,
       s::kPanelEqualizer,
       {{kBg, s::kColourBg},
        {kBg2, s::kColourBg2},
        {kBg3, s::kColourBg3},
        {kFont, s::kColourFont},
        {kEtc1, s::kEqualizerBalanceVolumeLabel},
        {kEtc2, s::kEqualizerSliderLabel},
        {kEtc3, s::kEqualizerPresetLabel}},
       false,
       false},
      {2,
       s::kPanelLyric,
       {{kBg, s::kColourBg},
        {kBg2, s::kColourBg2},
        {kBg3, s::kColourBg3},
        {kFont, s::kColourFont},
        {kFocusBg, s::kColourFocusBg},
        {kFocusFont, s::kLyricAuthorLinkLabel},
        {kFocusTop, s::kColourFocusTop},
        {kFocusBottom, s::kColourFocusBottom},
        {kEtc1, s::kLyricAuthorBackgroundLabel},
        {kEtc2, s::kLyricAuthorFrameLabel},
        {kEtc3, s::kLyricSliderLabel},
        {kEtc4, s::kLyricTextBackgroundLabel}},
       false,
       false},
      {3,
       s::kPanelPlaylist,
       {{kBg, s::kColourBg},
        {kBg2, s::kColourBg2},
        {kBg3, s::kColourBg3},
        {kFont, s::kColourFont},
        {kFocusBg, s::kColourFocusBg},
        {kFocusFont, s::kColourFocusFont},
        {kFocusTop, s::kPlaylistBackgroundLabel},  // the playlist's background, not a focus edge
        {kEtc1, s::kPlaylistSliderLabel}},
       false,
       false},
      {6,
       s::kPanelBand,
       {{kBg, s::kColourBg},
        {kBg2, s::kColourBg2},
        {kBg3, s::kColourBg3},
        {kFont, s::kColourFont},
        {kEtc1, s::kBandTitleBackgroundLabel},
        {kEtc2, s::kBandTitleFrameLabel}},
       false,
       true},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE("window " + std::to_string(c.window));
    // The main window's tools are in use when the window changes.
    panel.SetupForWindow(0);
    // Ticking a box gives the window change something to undo. The calls this causes are cleared
    // on the next line, so the list then holds just those sent by the set-up under test.
    panel.setButtonBox(true);
    listener.calls.clear();

    // This is a reference to the panel's own current set-up, as the address check confirms, so its
    // contents change with the next SetupForWindow call.
    const WindowColourPanel::Setup& setup = panel.SetupForWindow(c.window);
    EXPECT_EQ(&setup, &panel.setup());
    EXPECT_EQ(setup.window, c.window);
    EXPECT_EQ(setup.captionId, c.caption);
    ASSERT_EQ(setup.items.size(), c.items.size());
    for (std::size_t k = 0; k < c.items.size(); ++k) {
      EXPECT_EQ(setup.items[k].item, c.items[k].first) << "row " << k;
      EXPECT_EQ(setup.items[k].labelId, c.items[k].second) << "row " << k;
      // Rows count the shown items, not the enum values. The playlist leaves out kFocusBottom, so
      // its kEtc1 sits in row 7 although its item number is 8.
      EXPECT_EQ(setup.items[k].row, static_cast<int>(k));  // hidden items leave no gap
    }
    EXPECT_EQ(setup.tools, c.tools);
    EXPECT_EQ(setup.undoShown, c.tools);
    EXPECT_EQ(setup.bandPicture, c.band);
    // The band's mini picture slot of template 1 is 22 x 22.
    EXPECT_EQ(setup.miniPictureSize, c.band ? (SIZE{22, 22}) : SIZE{});
    if (c.window == 0) {
      EXPECT_TRUE(panel.buttonBox());  // kept, nothing sent
      EXPECT_TRUE(listener.calls.empty());
    } else {
      EXPECT_FALSE(panel.pickBox());
      EXPECT_FALSE(panel.buttonBox());
      // Leaving the main window sends both off calls, even though the pick box was not ticked, so
      // the page ends with neither mode active whatever it was before.
      EXPECT_EQ(listener.calls, (std::vector<std::string>{"pick off", "button off"}));
    }
  }
}

TEST_F(WindowColourPanelTest, ChipsShowTheSelectedWindowsColours) {
  // The scheme is written straight into the panel's storage, past any dialog. The chips must
  // follow the selected window: kFocusTop has index 6, hence red 7.
  panel.colours(3) = distinctScheme();
  panel.SetupForWindow(3);
  EXPECT_EQ(panel.chipColour(kFocusTop), RGB(7, 0, 0xaa));
  EXPECT_EQ(panel.chipColour(kBg), RGB(1, 0, 0xaa));
  panel.SetupForWindow(1);
  // Window 1 still has its derived colour, which shows that the edit of window 3 stayed in window
  // 3.
  EXPECT_EQ(panel.chipColour(kBg), RGB(0x30, 0x80, 0xc0));
}

TEST_F(WindowColourPanelTest, MiniPictureSizeIsFoundWithoutRegardToCase) {
  _tagXMLNode* mini = control(layouts, 6, u"miniImage");
  ASSERT_NE(mini, nullptr);
  mini->attributeAt(0)->value = u"MINIIMAGE";
  // Attributes 2 and 3 of the entry's first child are the width and height. The values differ from
  // each other and from the template's 22 x 22, so a swap or a stale size would be noticed.
  mini->childAt(0)->attributeAt(2)->value = u"30";
  mini->childAt(0)->attributeAt(3)->value = u"18";
  EXPECT_EQ(panel.SetupForWindow(6).miniPictureSize, (SIZE{30, 18}));
}

TEST_F(WindowColourPanelTest, WindowsOutsideTheListChangeNothing) {
  panel.SetupForWindow(2);
  listener.calls.clear();
  // 7 is the first index past the end and -1 the last before the start. Both return the set-up of
  // window 2 unchanged and do not send the off calls that a real window change sends.
  EXPECT_EQ(panel.SetupForWindow(7).window, 2);
  EXPECT_EQ(panel.SetupForWindow(-1).window, 2);
  EXPECT_TRUE(listener.calls.empty());
}

// ---------------------------------------------------------------------------
// Check boxes

TEST_F(WindowColourPanelTest, CheckBoxesAreExclusiveAndSwitchTheModes) {
  struct Step {
    const char* what;
    bool pick;  // which box
    bool tick;
    std::vector<std::string> calls;
    bool pickAfter, buttonAfter;
  };
  // The steps build on each other and must run in this order: the third, for example, ticks pick
  // while button is still on from the second. Ticking sends the box's own "on" first and then the
  // other's "off", even if the other was already off; clearing sends a single call.
  const std::vector<Step> steps = {
      {"tick pick", true, true, {"pick on", "button off"}, true, false},
      {"tick button", false, true, {"button on", "pick off"}, false, true},
      {"tick pick again", true, true, {"pick on", "button off"}, true, false},
      {"clear pick", true, false, {"pick off"}, false, false},
      {"tick button", false, true, {"button on", "pick off"}, false, true},
      {"clear button", false, false, {"button off"}, false, false},
  };
  panel.SetupForWindow(0);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    listener.calls.clear();
    if (s.pick) {
      panel.setPickBox(s.tick);
    } else {
      panel.setButtonBox(s.tick);
    }
    EXPECT_EQ(listener.calls, s.calls);
    EXPECT_EQ(panel.pickBox(), s.pickAfter);
    EXPECT_EQ(panel.buttonBox(), s.buttonAfter);
  }
}

// ---------------------------------------------------------------------------
// Chip edits

/// One place where a window's text colour lands: layout, control, child,
/// attribute and the item whose colour it holds.
struct Place {
  // The layout number need not equal the window number, and child and attribute are zero-based
  // positions within the control's entry.
  int layout;
  std::u16string_view control;
  std::size_t child;
  std::size_t attribute;
  ColourItem item;
};

/// The places the engine's window operations write (the save writes them
/// the same way).
const std::vector<Place>& placesOf(int window) {
  static const std::vector<Place> equalizer = {{1, u"StaticEQName", 2, 2, kFont}};
  static const std::vector<Place> lyric = {
      {2, u"LyricCustomControl", 2, 2, kFocusBg},     {2, u"LyricCustomControl", 3, 2, kFocusTop},
      {2, u"LyricCustomControl", 4, 2, kFocusBottom}, {2, u"LyricCustomControl", 5, 2, kFont},
      {2, u"RegisterWnd", 4, 2, kFocusFont},          {2, u"RegisterWnd", 5, 2, kFont},
  };
  // Several places can share one item: FocusTop is the background colour of the list, the notice
  // and the time display, so a change of that item has to reach all three.
  static const std::vector<Place> playlist = {
      {3, u"Playlist", 4, 2, kFocusBg},
      {3, u"Playlist", 5, 2, kFont},
      {3, u"Playlist", 6, 2, kFocusFont},
      {3, u"Playlist", 7, 2, kFocusTop},
      {3, u"MireloNotice", 1, 2, kFocusTop},
      {3, u"MireloNotice", 2, 2, kFont},
      // The time colour stands in the element after the position entry.
      {3, u"TotalTime", 1, 0, kFocusTop},
      {3, u"TotalTime", 2, 2, kFont},
  };
  // The band's text colour lives in layouts 8 and 9, whereas its mini picture slot is read from
  // layout 6. Both title entries must receive the same colour.
  static const std::vector<Place> band = {{8, u"StaticTitle", 2, 2, kFont}, {9, u"StaticTitle", 2, 2, kFont}};
  // The lists are static, so the references returned stay valid while callers loop over them.
  // Windows without listed places get an empty list.
  static const std::vector<Place> none;
  switch (window) {
    case 1:
      return equalizer;
    case 2:
      return lyric;
    case 3:
      return playlist;
    case 6:
      return band;
    default:
      return none;
  }
}

/// The first pixel of the shown sample's source in a key colour, outside the
/// band's gradation; (-1, -1) when there is none.
POINT firstPixelOf(const CImage& source, COLORREF key) {
  for (std::int32_t y = 0; y < source.GetHeight(); ++y) {
    for (std::int32_t x = 0; x < source.GetWidth(); ++x) {
      // Skips columns 3 to 100 and rows 3 to 17. The rectangle is left out for all samples, not
      // just the band's, so a key pixel inside it is not found for other windows either.
      if (x >= 3 && x < 101 && y >= 3 && y < 18) continue;
      if (pixelAt(source, x, y) == key) return POINT{x, y};
    }
  }
  return POINT{-1, -1};
}

TEST_F(WindowColourPanelTest, ChipEditWritesTheLayoutsRefreshesTheSampleAndNotifies) {
  for (const int window : {1, 2, 3, 6}) {
    for (const bool confirmed : {true, false}) {
      SCOPED_TRACE("window " + std::to_string(window) + (confirmed ? ", confirmed" : ", cancelled"));
      // Reset on each pass, because the confirmed edit of the previous pass would otherwise remain
      // in the scheme.
      panel.colours(window) = distinctScheme();
      panel.SetupForWindow(window);
      // Stale texts at every place show that a cancelled dialog writes too.
      for (const Place& p : placesOf(window)) {
        _tagXMLNode* entry = control(layouts, p.layout, p.control);
        // These checks stop the test at an entry the template does not have, before the null
        // pointer is used.
        ASSERT_NE(entry, nullptr) << Utf16ToUtf8(p.control);
        ASSERT_NE(entry->childAt(p.child), nullptr);
        ASSERT_NE(entry->childAt(p.child)->attributeAt(p.attribute), nullptr);
        entry->childAt(p.child)->attributeAt(p.attribute)->value = u"stale";
      }
      // Sample pixels keyed for Bg2 (magenta) and, except in the band sample,
      // which has no text area, for the font (black).
      const POINT bg2Pixel = firstPixelOf(images.sampleSources[window], RGB(255, 0, 255));
      const POINT fontPixel = firstPixelOf(images.sampleSources[window], RGB(0, 0, 0));
      ASSERT_GE(bg2Pixel.x, 0);
      ASSERT_TRUE(window == 6 || fontPixel.x >= 0);
      listener.calls.clear();
      listener.changed.clear();
      dialogs.colourStarts.clear();
      // An empty optional plays the user cancelling the colour dialog.
      dialogs.colours = {confirmed ? std::optional<COLORREF>(RGB(0x12, 0x34, 0xab)) : std::nullopt};

      panel.chipClicked(kFont);

      // The dialog starts at the chip's colour: "0400aa" is red 4, blue 0xaa.
      EXPECT_EQ(dialogs.colourStarts, (std::vector<COLORREF>{RGB(4, 0, 0xaa)}));
      // After a cancel the font stays "0400aa", yet the layouts, sample and listener checks below
      // are the same as after a confirm: the panel writes and notifies either way.
      WindowColor expected = distinctScheme();
      if (confirmed) expected.Font = u"1234ab";
      EXPECT_EQ(fieldsOf(panel.colours(window)), fieldsOf(expected));
      for (const Place& p : placesOf(window)) {
        // Each place is compared with its own item, not just the edited one. Clicking the font
        // chip must also turn a stale FocusTop place into "0700aa", since the edit writes all the
        // window's text colours.
        EXPECT_EQ(attributeOf(control(layouts, p.layout, p.control), p.child, p.attribute),
                  Utf16ToUtf8(fieldOf(expected, p.item)))
            << Utf16ToUtf8(p.control) << " child " << p.child;
      }
      // Bg2 was not edited, but its pixel must show "0200aa" as well, because the sample is
      // recoloured from the whole scheme.
      EXPECT_EQ(pixelAt(images.sampleImages[window], bg2Pixel.x, bg2Pixel.y), HexToColor(expected.Bg2));
      if (fontPixel.x >= 0) {
        EXPECT_EQ(pixelAt(images.sampleImages[window], fontPixel.x, fontPixel.y), HexToColor(expected.Font));
      }
      EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed " + std::to_string(window)}));
      ASSERT_EQ(listener.changed.size(), 1u);
      EXPECT_EQ(fieldsOf(listener.changed[0]), fieldsOf(expected));
    }
  }
}

TEST_F(WindowColourPanelTest, BandTitleOfTheVerticalFormIsTheEntryAtTheSamePosition) {
  // The vertical form's entry is found by position, not by name.
  _tagXMLNode* vertical = control(layouts, 9, u"StaticTitle");
  ASSERT_NE(vertical, nullptr);
  vertical->attributeAt(0)->value = u"Renamed";
  panel.SetupForWindow(6);
  dialogs.colours = {RGB(0xde, 0xad, 0x01)};
  panel.chipClicked(kFont);
  // Layout 9 is looked up under its new name and layout 8 under the old one. A search by name
  // would have left the renamed entry without the new colour.
  EXPECT_EQ(attributeOf(control(layouts, 9, u"Renamed"), 2, 2), "dead01");
  EXPECT_EQ(attributeOf(control(layouts, 8, u"StaticTitle"), 2, 2), "dead01");
}

TEST_F(WindowColourPanelTest, ChipsTheWindowDoesNotShowAreIgnored) {
  panel.SetupForWindow(1);  // the equalizer shows no focus colours
  listener.calls.clear();
  // An answer is ready on purpose: if a hidden chip did open the dialog, the colour would be
  // changed and the start recorded, so the checks below would fail.
  dialogs.colours = {RGB(1, 1, 1)};
  panel.chipClicked(kFocusBg);
  panel.SetupForWindow(0);
  listener.calls.clear();
  panel.chipClicked(kBg);
  EXPECT_TRUE(dialogs.colourStarts.empty());
  EXPECT_TRUE(listener.calls.empty());
  // The derived dark colour is still there, although the equalizer never shows this field.
  EXPECT_EQ(panel.colours(1).FocusBg, u"003070");
}

// ---------------------------------------------------------------------------
// Band picture

class BandPictureTest : public WindowColourPanelTest {
 protected:
  BandPictureTest() {
    picture = wizard_testing::WritePicture(folder.path(), 120, 90, "band.bmp");
    pictureImage = wizard_testing::PatternPicture(120, 90);
    // Taken before any picture is pasted; later checks use it as the sample's untouched state.
    originalSource = images.sampleSources[6];
    panel.SetupForWindow(6);
    listener.calls.clear();
  }

  /// A region dialog that answers `origin` and records what it was asked.
  WindowColourPanel::RegionChooser answering(std::optional<POINT> origin) {
    // The origin is captured by value, so the returned function does not depend on the parameter's
    // lifetime, while the requests are recorded in the fixture. An empty origin plays a cancelled
    // region dialog.
    return [this, origin](SIZE area, const std::filesystem::path& file) {
      askedAreas.push_back(area);
      askedFiles.push_back(file);
      return origin;
    };
  }

  /// The 22 x 22 block of the pattern picture at `origin`.
  CImage blockAt(POINT origin) const {
    CImage block = testing_support::makeImage(22, 22);
    // The last two arguments are the origin in the source picture; the block itself starts at (0,
    // 0).
    pictureImage.BitBlt(block, 0, 0, 22, 22, origin.x, origin.y);
    return block;
  }
  static CImage bandArea(const CImage& sample) {
    CImage area = testing_support::makeImage(22, 22);
    // The slot's top left corner in the band sample is (1, 25), so the copy covers columns 1 to 22
    // and rows 25 to 46.
    sample.BitBlt(area, 0, 0, 22, 22, 1, 25);
    return area;
  }

  void expectUnchanged() {
    // An abandoned attempt must leave no trace: no picture, no saved area, no flag, no changed
    // sample and no notification. Callers clear the listener after their last set-up, or this
    // fails on the off calls.
    EXPECT_EQ(panel.bandMiniPicture(), nullptr);
    EXPECT_EQ(panel.bandSavedArea(), nullptr);
    EXPECT_EQ(panel.colours(6).MiniPicture, 0);
    EXPECT_TRUE(imagesEqual(originalSource, images.sampleSources[6]));
    EXPECT_TRUE(listener.calls.empty());
  }

  testing_support::TempFolder folder;
  std::filesystem::path picture;
  CImage pictureImage;
  CImage originalSource;
  std::vector<SIZE> askedAreas;
  std::vector<std::filesystem::path> askedFiles;
};

TEST_F(BandPictureTest, FirstPictureSetsTheFlagAndKeepsTheSampleArea) {
  dialogs.files = {picture};
  panel.openBandPicture(answering(POINT{10, 7}));

  EXPECT_EQ(dialogs.filters, (std::vector<std::string>{strings::text(strings::kBandPictureFileFilter)}));
  EXPECT_EQ(askedAreas, (std::vector<SIZE>{{22, 22}}));
  EXPECT_EQ(askedFiles, (std::vector<std::filesystem::path>{picture}));
  ASSERT_NE(panel.bandMiniPicture(), nullptr);
  EXPECT_TRUE(imagesEqual(blockAt(POINT{10, 7}), *panel.bandMiniPicture()));
  ASSERT_NE(panel.bandSavedArea(), nullptr);
  // The saved area must hold what lay under the slot before pasting, so it is compared with the
  // source copy from the constructor.
  EXPECT_TRUE(imagesEqual(bandArea(originalSource), *panel.bandSavedArea()));
  // Pasted into both band samples at (1, 25).
  EXPECT_TRUE(imagesEqual(blockAt(POINT{10, 7}), bandArea(images.sampleSources[6])));
  EXPECT_TRUE(imagesEqual(blockAt(POINT{10, 7}), bandArea(images.sampleImages[6])));
  EXPECT_EQ(panel.colours(6).MiniPicture, 1);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 6"}));
  ASSERT_EQ(listener.changed.size(), 1u);
  EXPECT_EQ(listener.changed[0].MiniPicture, 1);
}

TEST_F(BandPictureTest, SecondPictureReplacesTheFirstButKeepsTheFirstSavedArea) {
  dialogs.files = {picture, picture};
  panel.openBandPicture(answering(POINT{10, 7}));
  // The picture is 120 x 90 and the slot 22 x 22, so the largest origin is 120 - 22 = 98 by 90 -
  // 22 = 68.
  panel.openBandPicture(answering(POINT{98, 68}));  // the last origin that fits
  ASSERT_NE(panel.bandMiniPicture(), nullptr);
  EXPECT_TRUE(imagesEqual(blockAt(POINT{98, 68}), *panel.bandMiniPicture()));
  EXPECT_TRUE(imagesEqual(blockAt(POINT{98, 68}), bandArea(images.sampleSources[6])));
  ASSERT_NE(panel.bandSavedArea(), nullptr);
  // Saving again at the second paste would store the first picture's pixels and lose the sample's
  // original area.
  EXPECT_TRUE(imagesEqual(bandArea(originalSource), *panel.bandSavedArea()));
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"changed 6", "changed 6"}));
  // The second dialog starts where the first picture was.
  ASSERT_EQ(dialogs.openFolders.size(), 2u);
  EXPECT_EQ(dialogs.openFolders[1], folder.path());
}

TEST_F(BandPictureTest, CancelledDialogsChangeNothing) {
  // No file is queued, so the file dialog gives no path and the region dialog must not be reached.
  panel.openBandPicture(answering(POINT{0, 0}));  // file dialog cancelled
  EXPECT_TRUE(askedAreas.empty());
  dialogs.files = {picture};
  panel.openBandPicture(answering(std::nullopt));  // region dialog cancelled
  EXPECT_EQ(askedAreas.size(), 1u);
  expectUnchanged();
}

TEST_F(BandPictureTest, PictureSmallerThanTheSlotIsRefusedByTheRegionDialog) {
  // One pixel too narrow for the 22 pixel slot but tall enough at 40, so the width alone causes
  // the refusal.
  const std::filesystem::path small = wizard_testing::WritePicture(folder.path(), 21, 40, "small.bmp");
  dialogs.files = {small};
  panel.openBandPicture([this](SIZE area, const std::filesystem::path& file) -> std::optional<POINT> {
    RegionSelectModel region(area, file, dialogs);
    // Uses the real region model instead of a canned answer. Its origin is read only once start
    // reports ready, and it shares the dialogs object, which is how its message gets recorded.
    if (region.start() != RegionSelectModel::Start::kReady) return std::nullopt;
    return region.regionOrigin();
  });
  EXPECT_EQ(dialogs.messages, (std::vector<std::string>{strings::text(strings::kRegionPictureTooSmall)}));
  expectUnchanged();
}

TEST_F(BandPictureTest, BandLayoutWithoutMiniImageAsksNothing) {
  // With the entry renamed, the size lookup finds no slot and reports a zero size. The panel must
  // then stop before the file dialog, although a file is queued.
  control(layouts, 6, u"miniImage")->attributeAt(0)->value = u"picture";
  EXPECT_EQ(panel.SetupForWindow(6).miniPictureSize, SIZE{});
  listener.calls.clear();
  dialogs.files = {picture};
  panel.openBandPicture(answering(POINT{0, 0}));
  EXPECT_TRUE(dialogs.openFolders.empty());
  EXPECT_TRUE(askedAreas.empty());
  expectUnchanged();
}

}  // namespace
