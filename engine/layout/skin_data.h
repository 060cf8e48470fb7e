#pragma once

#include <cstdint>
#include <string>

#include "engine/export.h"
#include "platform/geometry.h"

/// How the user's picture is applied.
enum SkinType : std::int32_t {
  ST_USEONLYMAIN = 0,   ///< the picture on the main window, colours elsewhere
  ST_USEALLWINDOW = 1,  ///< one picture spread over all windows
};

/// The wizard's settings for one skin, as the project document stores them.
struct SKINPRESS_API SkinData {
  std::int32_t IsProject = 0;
  /// Folder a reopened project was unpacked into, ending in a separator.
  std::u16string OpenedFolder;
  std::u16string ImagePath;
  std::int32_t SkinType = ST_USEONLYMAIN;
  /// Template number N of "template%d.xml".
  std::int32_t Template = 1;
  std::int32_t Zoomed = 0;
  POINT StartPoint{0, 0};
  SIZE SkinSize{0, 0};
  SIZE SkinWholeSize{0, 0};
  SIZE UsedImageSize{0, 0};
  /// -1 after a reset of the image load page; not stored in the project.
  std::int32_t PageMarker = -1;
  std::int32_t UseEqualizerImage = 0;
  COLORREF MainColor = 0;
  std::int32_t DetailSkinType = 0;
  std::int32_t ZoomPosition = 100;
};
