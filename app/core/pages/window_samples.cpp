#include "app/core/pages/window_samples.h"

#include "app/core/base/window_index.h"
#include "app/core/base/window_schemes.h"
#include "engine/image/image_control.h"
#include "platform/geometry.h"

namespace {

using namespace window_index;

// The gradation areas of the shaded windows' and the band window's samples.
struct SampleGradation {
  int window;
  RECT rect;
};
constexpr SampleGradation kSampleGradations[] = {
    {kControlShadeWindow, {97, 5, 212, 18}},
    {kLyricShadeWindow, {7, 7, 218, 28}},
    {kBandWindow, {3, 3, 101, 18}},
};

}  // namespace

void PaintWindowSamples(CImageControl& images, const WindowSchemes& schemes, bool allWindows) {
  for (int window = kEqualizerWindow; window <= kBandWindow; ++window) {
    if (allWindows && (window == kLyricWindow || window == kPlaylistWindow)) continue;
    images.SetSampleBgColor(schemes.colours(window), window);
  }
  for (const SampleGradation& g : kSampleGradations) {
    images.SetSampleGradation(g.window, g.rect, schemes.colours(g.window).Bg);
  }
}

void RepaintWindowSamples(CImageControl& images, const WindowSchemes& schemes) {
  for (int window = kEqualizerWindow; window <= kBandWindow; ++window)
    images.SetSampleBgColor(schemes.colours(window), window);
}
