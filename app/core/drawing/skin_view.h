#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/drawing/skin_sheets.h"
#include "platform/geometry.h"
#include "platform/image.h"

struct _tagXMLNode;
class PackwellLibrary;

// Views a saved skin the way the player shows it, from the package alone: each
// window is its background cut from the window bitmap, with the first state of
// every visible control copied to the control's place. Whatever the drawing
// meets that the layout and the bitmap disagree on is reported as a finding.
// Images are 24-bit (platform/image.h); coordinates count from the top-left.

/// The layout file names of a skin by window index, without ".xml". Windows
/// 0 to kSkinWindowCount - 1 also have a bitmap of the same name + ".bmp".
inline constexpr std::array<std::string_view, 13> kSkinLayoutNames = {
    "Control",        "Equalizer",        "Lyric",           "Playlist",        "Control_Shade",
    "Lyric_Shade",    "MireloBand",       "MireloBand_Vert", "MireloBandChild", "MireloBandChild_Vert",
    "MireloBandInfo", "MireloBandNotify", "SkinConfig"};
/// Windows with a bitmap of their own: Control to MireloBand.
inline constexpr std::int32_t kSkinWindowCount = 7;
/// Largest window width or height drawn. Player windows are a few hundred
/// pixels; a layout asking for more is damaged and would only allocate.
inline constexpr std::int32_t kMaxSkinWindowSide = 2048;

/// What a finding is about.
enum class SkinFindingKind {
  kControlOutsideWindow,  // a drawn control lies partly or wholly outside its window
  kEntryOutsideSheet,     // a bitmap entry's rectangle reaches beyond the window bitmap
  kEmptyRectangle,        // a bitmap entry or control with no width or height
  kMissingBitmapEntry,    // a state names a bitmap entry the layout lacks
  kWindowSizeMismatch,    // the window entry's size differs from the background entry's
  kLayoutMissing,         // a layout file is not in the package
  kBitmapMissing,         // a window's layout is there but its bitmap is not
  kLayoutDamaged,         // a layout cannot be read or lacks its window entry
  kBitmapUnreadable,      // a window bitmap is not a picture we can decode
  kWindowUnusable,        // the window's size is empty or too large to draw
};

/// One disagreement met while viewing. Names from the package are made
/// printable (control characters become '?', long names are cut).
struct SkinFinding {
  /// What the finding is about; callers may filter on it.
  SkinFindingKind kind = SkinFindingKind::kLayoutDamaged;
  /// The window's layout name ("Control"), or a file name for file findings.
  std::string window;
  /// The control or bitmap entry concerned; empty when the whole window is.
  std::string subject;
  /// One line for a person, without the window's name.
  std::string message;
};

/// "<window>: <message>", the line the viewer prints.
std::string FormatSkinFinding(const SkinFinding& finding);

/// How one control is drawn when it is not in its first look: for a
/// button-like control which of its states (0 the first), for a slider where
/// its thumb stands and whether it is held (drawn with its "thumbDown").
struct ControlLook {
  std::size_t state = 0;
  std::optional<double> slider;
  bool held = false;
};

/// How a window is drawn.
struct SkinDrawOptions {
  /// At rest: no sample texts, no analyser bars, every slider at its start.
  bool atRest = false;
  /// Whether the sample texts are drawn. Without them the text areas show
  /// what lies behind the texts, which is what the readability check judges.
  bool texts = true;
  /// Where the thumbs stand when not at rest, from the start (0) to the end
  /// (1) of each slider.
  double sliderPosition = 0.4;
};

/// A sample text the drawing puts into a window: the player's text of that
/// kind in the skin's own colour, at the control's text area.
struct SampleText {
  /// The control's name as the layout spells it ("Display").
  std::u16string control;
  /// One line of text, in the drawing's font (capitals, digits, signs).
  std::string text;
  /// Where the line goes, in window pixels.
  RECT area{};
  COLORREF colour = 0;
  /// The focused lyric line or playlist row.
  bool focused = false;
  /// For a focused playlist row: the row's band colour painted behind it.
  std::optional<COLORREF> band;
};

/// The pixels a line of sample text in `area` lies on: two pixels in from
/// its sides, the font's rows centred in its height (where DrawPixelTextIn
/// puts them). What the readability check judges a text
/// against: the background right behind its letters, not a panel's frame.
RECT SampleTextBand(const RECT& area);

/// The rectangle a slider's thumb takes: moved along the slider's longer
/// side from its start (fraction 0, clamped to 0..1) to its end, centred
/// across it; the thumb keeps its own size.
RECT SliderThumbRect(const RECT& slider, SIZE thumb, double fraction);

/// Draws window `windowIndex` (0 Control ... 6 MireloBand) from its layout and
/// its bitmap `sheet`: a black image of the window entry's size (negative
/// values counted from the far edge), then the background (entry 0 of the
/// bitmap group; for the lyric and playlist windows the window face, the
/// union of the entries before their state images: 17 and 9 entries), the
/// window's size copied from the background's top-left corner, then for each
/// visible control in list order its first state (the first child after the
/// position entry whose attribute 0 is named "bitmap"), the part of the
/// state's entry that fits the control copied to the control's top-left.
/// Every bitmap entry is checked against the sheet and every state's name
/// against the entries; hidden controls are checked but not drawn. Pixels
/// outside the sheet are never read. Findings are appended to `findings`
/// when it is given. Returns an empty image when the window cannot be drawn
/// (no window entry, an empty or too large size); the layout is not changed.
/// Sliders then show their track ("bground"), the filled part ("advanced")
/// up to the thumb and the thumb ("thumb") at options.sliderPosition (at
/// rest: the bare track with the thumb at the start); the analyser
/// ("Spectrum") shows sample bars in its bar colours unless at rest; and
/// the sample texts (SampleTextsOf) are drawn in the drawing's font, and
/// appended to `texts` when given, unless at rest or without options.texts.
/// Windows 7, 10 and 11 (the band's vertical form, its information and
/// notice windows) are drawn from the band's bitmap. `looks`, when given,
/// holds by the control's index in the control list the look of each
/// control, for a viewer that hovers, presses and drags; controls beyond its
/// end are drawn in their first look, and a state the control lacks falls
/// back to its first.
CImage DrawSkinWindow(std::int32_t windowIndex, const _tagXMLNode& layoutRoot, const CImage& sheet,
                      std::vector<SkinFinding>* findings = nullptr, const SkinDrawOptions& options = {},
                      std::vector<SampleText>* texts = nullptr, const std::vector<ControlLook>* looks = nullptr);

/// The sample texts of a window, in its own colours: on the main window a
/// title in "Display", "DispBitrate", "DispFreq" and "DispTime" (colour:
/// attribute 2 of the control's child 2); the equalizer's "StaticEQName";
/// lyric lines in "LyricCustomControl" ("FontColor[0]", the focused line
/// "HighlightColor[0]"); playlist rows in "Playlist" ("FontColor[0]", the
/// focused row "NameActivateColor[0]" on a band of "HighlightColor[0]") and
/// the "TotalTime" field; the shaded windows' "Display"; the band's
/// "StaticTitle". A control whose colour is not a colour text is left out.
std::vector<SampleText> SampleTextsOf(std::int32_t windowIndex, const _tagXMLNode& layoutRoot, SIZE window);

/// The colour of a display text ("Display", "DispBitrate", "DispFreq" ...):
/// attribute 2 of the control's child 2, where the skin setting page writes
/// it; none when that is not a six-digit colour text.
std::optional<COLORREF> DisplayTextColour(const _tagXMLNode& control);

/// One drawn window of a skin.
struct SkinWindowView {
  std::int32_t index = 0;
  /// Its layout name ("Control").
  std::string name;
  CImage image;
  /// The sample texts drawn into it (none at rest or without texts).
  std::vector<SampleText> texts;
};

/// Draws every window of a skin's files that has its layout and bitmap
/// (windows 0 to 6) and the band's forms 7, 10 and 11 from the band's
/// bitmap, in window order: the one drawing of a finished skin that the
/// viewer, the previews and the readability check all show or judge.
std::vector<SkinWindowView> DrawSkinFiles(const SkinFiles& files, const SkinDrawOptions& options = {},
                                          std::vector<SkinFinding>* findings = nullptr);

/// All drawn windows side by side on a grey backdrop, each framed by a 1-px
/// separator with its name above it in small capitals; `places` holds the
/// top-left corner of each window's pixels, in the order given. An empty
/// image (and no places) for no windows or when the whole would exceed the
/// image limits.
struct SkinContactSheet {
  CImage image;
  std::vector<POINT> places;
};
/// Lays out `windows` as described above; the images are copied.
SkinContactSheet MakeSkinContactSheet(const std::vector<SkinWindowView>& windows);

/// The windows as a player docks them, framed and named like the contact
/// sheet: the main window, the equalizer and the playlist stacked in the
/// first column (windows 0, 1, 3), the lyric window beside them, the shaded
/// windows and the band's forms stacked in a third column. `places` follows
/// the order of `windows`; a window of another index goes to the third
/// column. Empty as MakeSkinContactSheet is.
SkinContactSheet MakeSkinDockSheet(const std::vector<SkinWindowView>& windows);

/// The outcome of viewing a skin.
enum class SkinViewStatus {
  kOk,
  kPackageMissing,     // the package is not a readable file
  kComponentMissing,   // the archive component cannot unpack
  kNoTemporaryFolder,  // no temporary folder could be made
  kUnpackFailed,       // the component refused the package (not a ZIP, damaged, unsafe)
  kNoWindow,           // nothing in it could be drawn
};

/// A saved skin (".ssk") unpacked into a fresh temporary folder, which is
/// removed again before `load` returns, and drawn window by window. Nothing
/// is written outside that folder; the component itself refuses entries that
/// would leave it. The view owns its images.
class SkinView {
 public:
  /// Unpacks `package` with `archive` and views it (see loadFolder). The
  /// skin's name falls back to the package's file name without extension.
  SkinViewStatus load(const std::filesystem::path& package, const PackwellLibrary& archive);
  /// Views the files of an unpacked skin in `folder` (names matched without
  /// regard to case). Windows whose layout or bitmap is missing or unreadable
  /// are left out with a finding; kNoWindow when none is left. The name comes
  /// from the "SkinConfig" layout (child 4, else child 0, attribute 0), else
  /// from the folder's name.
  SkinViewStatus loadFolder(const std::filesystem::path& folder);

  /// The outcome of the last load; kNoWindow before any.
  SkinViewStatus status() const { return status_; }
  /// One line naming the package and the reason; empty for kOk.
  const std::string& errorMessage() const { return errorMessage_; }
  /// The skin's name, printable; empty before a load.
  const std::string& skinName() const { return skinName_; }
  /// The drawn windows by window index.
  const std::vector<SkinWindowView>& windows() const { return windows_; }
  /// The drawn window of that layout name (without regard to case), or null.
  const SkinWindowView* findWindow(std::string_view name) const;
  /// Every finding of the last load, in the order met.
  const std::vector<SkinFinding>& findings() const { return findings_; }
  /// How the next load draws the windows (the default: as the player
  /// shows them with sample texts).
  void setOptions(const SkinDrawOptions& options) { options_ = options; }
  /// The layouts and bitmaps of the last load, as the package holds them.
  const SkinFiles& files() const { return files_; }
  /// MakeSkinDockSheet of every drawn window.
  SkinContactSheet contactSheet() const { return MakeSkinDockSheet(windows_); }

 private:
  void reset();
  SkinViewStatus view(const std::filesystem::path& folder, const std::filesystem::path& fallbackName,
                      const std::filesystem::path& source);
  SkinViewStatus fail(SkinViewStatus status, const std::filesystem::path& package, std::string detail = {});

  SkinViewStatus status_ = SkinViewStatus::kNoWindow;
  std::string errorMessage_;
  std::string skinName_;
  std::vector<SkinWindowView> windows_;
  std::vector<SkinFinding> findings_;
  SkinDrawOptions options_;
  SkinFiles files_;
};
