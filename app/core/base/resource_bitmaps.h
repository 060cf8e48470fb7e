#pragma once

#include <memory>

#include "platform/image.h"

// The program's built-in bitmaps by resource id (the option pictures, the
// layout variant pictures and the preview masks). The program reads them from
// its embedded resources, tests from the files in app/resources/bitmaps.

/// Resource ids of the built-in bitmaps.
enum BitmapId : int {
  kBitmapSkinTypeMainOnly = 130,
  kBitmapLayout550x500 = 131,
  kBitmapSkinTypeAllWindows = 132,
  kBitmapLayout275x500 = 133,
  kBitmapLayout550x300 = 135,
  kBitmapIcon = 138,
  kBitmapPreviewMaskEqualizer = 150,  // white and black only
  kBitmapLoadMask550x500 = 152,
  kBitmapLoadMask275x500 = 153,
  kBitmapLoadMask550x300 = 154,
  kBitmapPreviewMaskLyric550 = 159,
  kBitmapPreviewMaskLyric275 = 160,
  kBitmapPreviewMaskPlaylist550x200 = 161,
  kBitmapPreviewMaskPlaylist275x200 = 162,
  kBitmapPreviewMaskPlaylist275x300 = 163,
};

class ResourceBitmaps {
 public:
  virtual ~ResourceBitmaps() = default;
  /// The bitmap with resource id `id`, decoded once and shared; null when the
  /// program has no such bitmap.
  virtual std::shared_ptr<const CImage> bitmap(int id) = 0;
};
