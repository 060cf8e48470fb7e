#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/drawing/skin_sheets.h"
#include "app/core/drawing/skin_view.h"
#include "engine/layout/window_color.h"
#include "platform/geometry.h"

class CImage;
class CImageControl;
class CSkinpress;
class WindowSchemes;

// Whether the texts of a skin being edited can be read, and the smallest
// change of a text colour that makes one readable. Contrast is WCAG 2's:
// relative luminance from sRGB and (L1 + 0.05) / (L2 + 0.05). A text over a
// picture is judged by the pixels it contrasts least with: the contrast that
// nine pixels in ten of its area reach or exceed.

/// The contrast WCAG 2 asks of body text (level AA).
inline constexpr double kReadableContrast = 4.5;

/// WCAG 2 relative luminance of a colour (0x00BBGGRR): 0 for black, 1 for
/// white.
double RelativeLuminance(COLORREF colour);
/// The contrast ratio of two colours, lighter over darker: 1 for equal
/// colours, 21 for black and white. The order of the arguments does not
/// matter.
double ContrastRatio(COLORREF a, COLORREF b);

/// A colour in OKLCh: lightness L (0 black to 1 white), chroma C (0 grey)
/// and hue h in radians.
struct OkLch {
  double L = 0;
  double C = 0;
  double h = 0;
};
/// The OKLCh form of a colour. Greys have C near 0 and a meaningless hue.
OkLch ToOkLch(COLORREF colour);
/// The 8-bit colour of lightness `L` (clamped to 0..1) and hue `h` with the
/// largest chroma up to `C` that sRGB can show: chroma is cut, never hue, so
/// L 1 gives white and L 0 black whatever the hue.
COLORREF FromOkLchInGamut(double L, double C, double h);

/// The pixels of a rectangle of a picture, ordered so that the pixel a text
/// colour contrasts least with is found quickly. Copies what it needs: the
/// picture may change or go afterwards.
class PictureBackdrop {
 public:
  /// How a text colour reads over the backdrop: the pixel at the 10th
  /// percentile of contrast (the ceil(n / 10)-th lowest of the n pixels) and
  /// that contrast.
  struct Worst {
    COLORREF pixel = 0;
    double ratio = 1;
  };

  PictureBackdrop() = default;
  /// The pixels of `area` (left, top, right, bottom exclusive) that lie in
  /// the picture, a 24- or 32-bit image; none for a null or empty picture or
  /// an area outside it.
  PictureBackdrop(const CImage* picture, const RECT& area);

  bool empty() const { return pixels_.empty(); }
  std::size_t pixelCount() const { return pixels_.size(); }
  /// The relative luminance of every pixel, ascending.
  const std::vector<double>& luminances() const { return luminances_; }
  /// The measure of `text`; an empty backdrop gives pixel 0 and ratio 1.
  Worst worst(COLORREF text) const;

 private:
  // The pixels of the area, darkest first, and their luminances.
  std::vector<double> luminances_;
  std::vector<COLORREF> pixels_;
};

/// The text colour nearest `text` in lightness that reaches `target` against
/// `background`: hue and chroma kept as far as sRGB allows, lightness moved
/// the least in either direction (OKLCh). `text` itself when it already
/// passes. When no lightness does (a target above about 4.58 on a mid-grey),
/// black or white, whichever contrasts more.
COLORREF FixTextColour(COLORREF text, COLORREF background, double target = kReadableContrast);
/// As above, against a picture: the result's 10th-percentile contrast over
/// the backdrop reaches `target`. An empty backdrop leaves `text` as it is.
COLORREF FixTextColour(COLORREF text, const PictureBackdrop& backdrop, double target = kReadableContrast);

/// What a checked text lies on.
enum class Backdrop {
  kBg,       ///< the window scheme's Bg
  kFocusBg,  ///< the window scheme's FocusBg
  kPicture,  ///< pixels of a window picture
};

/// One text of the skin and how well it reads.
struct ReadabilityItem {
  /// 0 main, 1 equalizer, 2 lyric, 3 playlist, 6 band.
  int window = 0;
  /// The text colour's name: "Font" or "FocusFont" of the window's scheme,
  /// or for the main window the display control's name ("Display",
  /// "DispTime", "DispBitrate", "DispFreq") as the layout spells it.
  std::u16string item;
  COLORREF text = 0;
  Backdrop backdrop = Backdrop::kBg;
  /// The scheme colour, or for a picture the pixel at the 10th percentile.
  COLORREF background = 0;
  /// kPicture: the rectangle measured, in the picture's pixels and clipped
  /// to it.
  RECT area{};
  /// kPicture: where a panel behind the text goes (the whole display or text
  /// area), in the same pixels.
  RECT panel{};
  double ratio = 1;
  bool passes = false;
  /// The best ratio a text colour reaches against the same background (the
  /// fix's colour, or black or white when none passes); `ratio` for a text
  /// that passes.
  double bestRatio = 1;
  /// Whether some text colour reaches the target here. When none does, only
  /// a panel behind the text helps (a picture backdrop).
  bool colourCanFix = true;
};

/// Blends every pixel of `area` (clipped to the picture) of a 24- or 32-bit
/// picture toward `towards` by `alpha` (0 leaves it, 1 paints `towards`), per
/// channel, rounding to nearest: the translucent panel the fix lays behind a
/// text that no colour makes readable.
void BlendTowards(CImage& picture, const RECT& area, COLORREF towards, double alpha);

/// A text over a picture: the picture (not owned; it must outlive the
/// input) and the text's rectangle in its pixels.
struct TextArea {
  const CImage* picture = nullptr;
  RECT rect{};
  /// The text's colour where the skin itself states it (the layout of a
  /// finished skin); without it the window scheme's Font counts.
  std::optional<COLORREF> colour;
};

/// One display text of the main window: the control's name, its text colour
/// and its rectangle in the main window picture.
struct DisplayText {
  std::u16string name;
  COLORREF colour = 0;
  /// What the text is judged on.
  RECT rect{};
  /// The whole display, where a panel behind the text goes; empty: `rect`.
  RECT panel{};
};

/// What the check reads, as plain values so that tests can make it by hand.
/// The pictures are borrowed: they must outlive the input.
struct ReadabilityInput {
  /// The schemes of windows 0 to 6, as the colour panel holds them.
  std::array<WindowColor, 7> colours{};
  /// 0: the picture on the main window only; 1: on every window, so the
  /// lyric and playlist texts lie on the photo instead of their schemes.
  std::int32_t skinType = 0;
  /// The main window picture with its controls drawn (previewPictures[0]).
  const CImage* mainPicture = nullptr;
  std::vector<DisplayText> displays;
  /// Skin type 1: the lyric text area over skinPictures[2] and the playlist
  /// area over skinPictures[3]. Not read for skin type 0.
  TextArea lyricText;
  TextArea playlistText;
  /// Keeps the pictures alive when the input made them itself.
  std::shared_ptr<const void> keepAlive;
};

/// How the readability check draws a finished skin: as the player shows it,
/// without the sample texts, so that each text area shows what lies behind
/// its text.
inline constexpr SkinDrawOptions kReadabilityDrawing{false, false, 0.4};

/// The input of a finished skin: its layouts (`files`) and its windows drawn
/// with kReadabilityDrawing (`windows`, borrowed). The main window's
/// "Display", "DispTime", "DispBitrate" and "DispFreq" controls (any letter
/// case, every one) with their colour (DisplayTextColour) over the drawn main window;
/// for skin type 1 the "LyricCustomControl" and "Playlist" areas (first
/// entry, exact name) over the drawn lyric and playlist windows, with the
/// colour their "FontColor[0]" states. Negative positions count from the
/// far edge. A control without a colour or a position is left out. The
/// same for the skin being edited (its files written in memory) and for a
/// saved package (its files as read), so both judge the same pixels.
ReadabilityInput ReadabilityInputOf(const SkinFiles& files, const std::vector<SkinWindowView>& windows,
                                    const std::array<WindowColor, 7>& colours, std::int32_t skinType);

/// The input of the skin being edited: written in memory by the save's own
/// writers from `sources` (its schemes and skin type too) and the engine
/// objects, drawn, and judged as above. The input owns what it measures.
ReadabilityInput ReadabilityInputOf(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images);

/// Every text of the skin, by window (0, 1, 2, 3, 6): the main window's
/// display texts over its picture; for windows 1, 2, 3 and 6 Font on Bg and,
/// where the window's panel shows both (lyric, playlist), FocusFont on
/// FocusBg; for skin type 1 the lyric and playlist Font over their photo
/// areas instead of their schemes. A text whose area holds no pixel is left
/// out.
std::vector<ReadabilityItem> CheckReadability(const ReadabilityInput& input, double target = kReadableContrast);

/// One text colour the fix changed.
struct ReadabilityFix {
  int window = 0;
  /// As ReadabilityItem::item.
  std::u16string item;
  COLORREF before = 0;
  COLORREF after = 0;
};

/// Fixes every text that fails the check, and only those: scheme texts in
/// input.colours (as colour texts), display texts in input.displays. Returns
/// the changes in the check's order, so that the caller can write them
/// through its usual colour path and undo them from the records it kept.
/// Window 0 changes name a display control: the main window's scheme holds
/// no display colour, and the page derives that colour afresh whenever the
/// main colour changes.
std::vector<ReadabilityFix> ApplyReadabilityFixes(ReadabilityInput& input, double target = kReadableContrast);
