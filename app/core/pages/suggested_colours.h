#pragma once

#include <vector>

#include "app/core/helpers/colour_suggestions.h"
#include "engine/layout/skin_data.h"
#include "platform/geometry.h"
#include "platform/image.h"

class CImageControl;
class PictureSource;

/// A background colour proposed from the picture, with a small picture of
/// the skin in it: the main window above its equalizer painted in that
/// colour.
struct SuggestedColour {
  COLORREF colour = 0;
  double share = 0;
  CImage preview;
  /// From the skin's area, the rest of the photo, or a tone of the first.
  ColourOrigin origin = ColourOrigin::kArea;
};

/// Width and height of a proposal's picture.
inline constexpr SIZE kSuggestionPreviewSize{92, 72};

/// The background colours proposed for a skin just built
/// (ProposeBackgroundColours: the area's colours, most of it first, then
/// the photo's accents and tones where the area is flat), each with
/// its picture: the main window (previewPictures 0) above the equalizer
/// sample repainted in the colour's derived scheme, both scaled to the
/// picture's width less a frame of the colour. The equalizer sample
/// (sampleImages 1) is left painted in the last proposal's scheme: the
/// caller paints its samples again.
std::vector<SuggestedColour> SuggestColoursForSkin(const PictureSource& picture, const SkinData& data,
                                                   CImageControl& images);
