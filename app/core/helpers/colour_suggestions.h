#pragma once

#include <vector>

#include "app/core/base/picture_source.h"
#include "platform/geometry.h"

// Candidate background colours for the skin, taken from the part of the
// user's picture the skin shows. Colour differences are measured in OKLab
// with its coordinates scaled by 100 (L from 0 to 100): about 1 is the
// smallest difference the eye sees side by side, 10 a plainly different
// colour.

/// A colour in OKLab: L lightness 0 (black) to 1 (white), a green to red,
/// b blue to yellow.
struct OkLab {
  double L = 0;
  double a = 0;
  double b = 0;
};

/// The OKLab coordinates of an sRGB colour (0x00BBGGRR).
OkLab SrgbToOkLab(COLORREF colour);
/// The nearest sRGB colour: each channel rounded and clamped to 0..255, so a
/// point outside the sRGB gamut gives a colour near it, not an error.
COLORREF OkLabToSrgb(const OkLab& lab);
/// The distance of two colours in OKLab, scaled by 100 (see above).
double DeltaE(const OkLab& x, const OkLab& y);
/// The same for two sRGB colours.
double DeltaE(COLORREF x, COLORREF y);

/// The distance below which two suggestions count as the same colour.
inline constexpr double kMinSuggestionDistance = 10.0;
/// The smallest share of the area a colour needs to be suggested on its own.
inline constexpr double kMinSuggestionShare = 0.01;

/// One suggested background colour and the share of the skin area (0 to 1)
/// whose pixels it stands for.
struct ColourSuggestion {
  COLORREF colour = 0;
  double share = 0;
};

/// Up to `count` background colours for the skin area: the block of `area`
/// at `start` of the picture scaled to `used` (the load page's
/// `UsedImageSize`, `StartPoint`, and `SkinSize` or `SkinWholeSize`). A
/// reduced copy of the block (at most 128 pixels a side) is clustered in
/// OKLab; the clusters come ordered by share, largest first, and every two
/// are at least kMinSuggestionDistance apart, a near cluster being counted
/// with the larger one. Shares add up to at most 1: clusters beyond `count`
/// and those under kMinSuggestionShare far from every larger one are left
/// out. The part of the block outside the used picture is ignored;
/// an empty block or a `count` below 1 gives no suggestion. The same input
/// gives the same result on every run and thread.
std::vector<ColourSuggestion> SuggestBackgroundColours(const PictureSource& picture, SIZE used, POINT start, SIZE area,
                                                       int count = 5);

/// Where a proposed colour comes from.
enum class ColourOrigin {
  kArea,   // a colour of the part of the picture the skin uses
  kPhoto,  // an accent of the rest of the photo
  kTint,   // a lighter or darker tone of the first colour of the area
};

/// "area", "photo" or "tint".
const char* ColourOriginName(ColourOrigin origin);

/// A proposed background colour: its share of the skin area (area colours)
/// or of the whole photo (accents); 0 for tints.
struct ColourProposal {
  COLORREF colour = 0;
  double share = 0;
  ColourOrigin origin = ColourOrigin::kArea;
};

/// `count` proposals wherever the picture has any pixels: the area's
/// colours first (SuggestBackgroundColours), then, where the area is too
/// flat to give that many, the photo's accents from elsewhere (its clusters,
/// the most saturated first), then tints and shades of the first colour.
/// Every two are at least kMinSuggestionDistance apart. The same input gives
/// the same result on every run and thread.
std::vector<ColourProposal> ProposeBackgroundColours(const PictureSource& picture, SIZE used, POINT start, SIZE area,
                                                     int count = 5);
