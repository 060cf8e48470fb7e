#include "app/core/pages/suggested_colours.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "app/core/base/window_index.h"
#include "app/core/base/window_schemes.h"
#include "app/core/helpers/colour_suggestions.h"
#include "engine/image/image_control.h"

namespace {

// The proposal's picture: filled with the colour, then the main window and
// the equalizer under it.
void drawSkinInColour(CImage& preview, COLORREF colour, const CImage& main, const CImage& equalizer) {
  const SIZE size = kSuggestionPreviewSize;
  if (!preview.Create(size.cx, size.cy, 24)) return;
  for (std::int32_t y = 0; y < size.cy; ++y) {
    std::uint8_t* row = preview.GetBits() + static_cast<std::ptrdiff_t>(y) * preview.GetPitch();
    for (std::int32_t x = 0; x < size.cx; ++x, row += 3) {
      row[0] = GetBValue(colour);
      row[1] = GetGValue(colour);
      row[2] = GetRValue(colour);
    }
  }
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

}  // namespace

std::vector<SuggestedColour> SuggestColoursForSkin(const PictureSource& picture, const SkinData& data,
                                                   CImageControl& images) {
  std::vector<SuggestedColour> suggestions;
  const SIZE area = data.SkinType == ST_USEALLWINDOW ? data.SkinWholeSize : data.SkinSize;
  const CImage& main = images.previewPictures[0];
  const CImage& equalizer = images.sampleImages[window_index::kEqualizerWindow];
  for (const ColourProposal& s : ProposeBackgroundColours(picture, data.UsedImageSize, data.StartPoint, area)) {
    SuggestedColour suggestion{s.colour, s.share, {}, s.origin};
    WindowSchemes schemes;
    schemes.derive(s.colour);
    images.SetSampleBgColor(schemes.colours(window_index::kEqualizerWindow), window_index::kEqualizerWindow);
    drawSkinInColour(suggestion.preview, s.colour, main, equalizer);
    suggestions.push_back(std::move(suggestion));
  }
  return suggestions;
}
