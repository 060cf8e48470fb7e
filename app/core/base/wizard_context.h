#pragma once

#include <array>
#include <memory>

#include "engine/layout/skin_data.h"
#include "platform/image.h"

class CSkinpress;
class CImageControl;

/// The seven window images of a finished skin, in the order whose index also
/// forms their file names: Control, Equalizer, Lyric, Playlist, Control_Shade,
/// Lyric_Shade, MireloBand. Each is absent until a save makes it.
struct SkinBitmaps {
  static constexpr int kCount = 7;
  std::array<std::unique_ptr<CImage>, kCount> images;

  /// Destroys image `index` (if any) and puts an empty one in its place.
  CImage& replace(int index) {
    images[static_cast<std::size_t>(index)] = std::make_unique<CImage>();
    return *images[static_cast<std::size_t>(index)];
  }
  /// Destroys every image that exists.
  void destroyAll() {
    for (auto& image : images) image.reset();
  }
};

/// The state every page of the wizard reaches through one reference.
struct WizardContext {
  SkinData skinData;
  /// The engine objects of the skin setting page; published just before the
  /// preview and the save. Not owned.
  CSkinpress* skinpress = nullptr;
  CImageControl* imageControl = nullptr;
  SkinBitmaps bitmaps;
};
