#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/image/image_control.h"
#include "engine/layout/skin_data.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CSkinpress;
class ResourceBitmaps;
struct FinishedSkin;

// The two previews shown before a save, without their widgets: where the
// images go, how large the dialogs are, and the composite of the all-windows
// skin with its shading masks. Everything here only reads the engine.

/// An image of a preview and the top-left corner it is drawn at, in client
/// coordinates. The image is not owned; it is drawn at its own size.
struct PlacedImage {
  const CImage* image = nullptr;
  POINT at{};
};

/// The save (OK) and continue-editing (cancel) buttons, as client rectangles.
struct PreviewButtons {
  RECT ok{};
  RECT cancel{};
};

/// Both buttons of both previews are this large.
inline constexpr SIZE kPreviewButtonSize{105, 25};

// ---------------------------------------------------------------------------
// CPreviewDlg2: skin type 0, the main window with the samples of the others.

/// What a dialog's caption and frame take of its outer height. The layout's
/// sizes are outer sizes; the client area, which is what a toolkit window is
/// sized by, is this much lower (so that the separator line lies between the
/// pictures and the buttons).
inline constexpr std::int32_t kPreviewNonClientHeight = 31;

/// The main picture is counted at least this wide, and the right column
/// starts at kPreviewNarrowRightColumn beside a narrower one.
inline constexpr std::int32_t kPreviewMinMainWidth = 275;
inline constexpr std::int32_t kPreviewNarrowRightColumn = 277;

/// The layout of CPreviewDlg2. Sizes come from the images themselves: an
/// empty image counts 0 and is still listed (it draws nothing).
struct MainOnlyPreviewLayout {
  /// Drawing order: previewPictures 0, sampleImages 1, 4, 5, 6 (left column,
  /// 1 pixel apart), then sampleImages 2 and 3 (right column).
  std::array<PlacedImage, 7> images{};
  /// R0: the main picture's width + 2, but 277 beside one narrower than 275.
  std::int32_t rightColumnX = 0;
  /// W: lyric sample width + max(main width, 275) + 2.
  std::int32_t width = 0;
  /// L: heights of previewPictures 0 and 1 and sampleImages 4, 5, 6. The
  /// equalizer's preview picture counts, not its sample.
  std::int32_t leftHeight = 0;
  /// Rh: heights of sampleImages 2 and 3.
  std::int32_t rightHeight = 0;
  /// H: L + 64 when L > Rh, else Rh + 61 (equal columns take the second).
  std::int32_t contentHeight = 0;
  /// W x (H + 60): the dialog's outer size.
  SIZE windowSize{};
  /// W x (H + 60 - kPreviewNonClientHeight). The full width is kept: the
  /// right column ends exactly at W.
  SIZE clientSize{};
  /// OK at (W - 249, H - 10), cancel at (W - 122, H - 10).
  PreviewButtons buttons{};
};

/// Lays CPreviewDlg2 out from the store's previewPictures and sampleImages
/// (indexed by window). The result points into both arrays.
MainOnlyPreviewLayout LayoutMainOnlyPreview(std::span<const CImage, kWindowImageCount> previewPictures,
                                            std::span<const CImage, kWindowImageCount> sampleImages);
/// The same with `main` in place of previewPictures 0: the main window as
/// it is saved (its drawing as the player shows it) rather than the editing
/// view with its outlines. The result points into `main` too.
MainOnlyPreviewLayout LayoutMainOnlyPreview(const CImage& main,
                                            std::span<const CImage, kWindowImageCount> previewPictures,
                                            std::span<const CImage, kWindowImageCount> sampleImages);

/// Where the separator's colour is read from the dialog's surface, once, at
/// its first paint.
inline constexpr POINT kPreviewLineProbe{50, 50};

/// The colour the surface shows at `point` once the images are drawn: the
/// pixel of the last placed image covering it, else `background`.
COLORREF PreviewSurfaceColour(std::span<const PlacedImage> images, POINT point, COLORREF background);

/// The separator's colour: red, green and blue of the surface colour each
/// lowered by 50, not below 0.
COLORREF PreviewLineColour(COLORREF surface);

/// The separator as a one-pixel-high client rectangle (right exclusive):
/// from 5 inside the left edge to 5 inside the right edge, 55 above the bottom.
RECT PreviewLineRect(SIZE client);

// ---------------------------------------------------------------------------
// CPreviewDlg: skin type 1, one picture over all windows, shown as one
// shaded composite.

/// One image of the composite: `skinPicture` is the index into the store's
/// skinPictures, or kPreviewMainPicture for M (the main picture with its
/// recoloured controls).
struct PreviewCompositePart {
  std::int32_t skinPicture = 0;
  POINT at{};
};
inline constexpr std::int32_t kPreviewMainPicture = -1;

/// A mask bitmap and the composite area it governs (right and bottom
/// exclusive): mask pixel (i, j) rules composite pixel (left + i, top + j).
struct PreviewMask {
  int bitmapId = 0;
  RECT area{};
  /// Pure blue paints the main colour; false for the equalizer's mask, which
  /// knows only white and black.
  bool paintsMainColour = true;
};

/// The composite's size for a detail skin type (550 x 500, 275 x 500,
/// 550 x 300); 0 x 0 for any other value.
SIZE PreviewCompositeSize(std::int32_t detailSkinType);

/// The images placed into the composite, in drawing order; empty for an
/// unknown detail type. Type 1 has no equalizer.
std::span<const PreviewCompositePart> PreviewCompositeParts(std::int32_t detailSkinType);

/// The masks of a detail type in the order they are applied; empty for an
/// unknown detail type. Their areas do not overlap.
std::span<const PreviewMask> PreviewMasks(std::int32_t detailSkinType);

/// Shades the composite with one mask: white makes a pixel AddValue of
/// itself, black DelValue, pure blue the main colour (only where the rule
/// paints it); any other colour, and every pixel of the area that the mask
/// is too small to cover, is left. A null or empty mask changes nothing.
void ApplyPreviewMask(CImage& composite, const CImage* mask, const PreviewMask& rule, COLORREF mainColour);

/// Builds the composite of CPreviewDlg: M from GetTransparentControlImage
/// (the Control layout's control list) on the main preview picture, the skin
/// pictures of the detail type at their places, then the masks of `bitmaps`
/// in order with the main colour of `data`. An empty image for an unknown
/// detail type. The engine objects are only read.
CImage BuildPreviewComposite(CImageControl& images, CSkinpress& layouts, const SkinData& data,
                             ResourceBitmaps& bitmaps);

/// The composite of the saved skin: the finished skin's drawn windows (the
/// main window, for detail type 0 the equalizer, the lyric and playlist
/// windows) at the places of PreviewCompositeParts, each at its own size and
/// cut at the composite's edges; no mask: the windows show what the saved
/// skin has. An empty image for an unknown detail type.
CImage BuildSavedSkinComposite(const FinishedSkin& skin, std::int32_t detailSkinType);

/// The composite's top-left corner: centred in the client width and in the
/// client height less 30 (the buttons' strip), halved with truncating
/// division (negative when the composite is the larger).
POINT PreviewCompositeOrigin(SIZE client, SIZE composite);

/// The all-windows dialog's client size: the largest composite (550 x 500)
/// with a margin and the buttons' strip below it.
inline constexpr SIZE kAllWindowsPreviewClient{570, 580};

/// The buttons of CPreviewDlg: as CPreviewDlg2 places them relative to its
/// client area's right and bottom edges.
PreviewButtons AllWindowsPreviewButtons(SIZE client);
