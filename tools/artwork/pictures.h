#pragma once

#include "platform/image.h"
#include "tools/artwork/canvas.h"

// The program's pictures: the two skin-type options, the three whole-skin
// arrangements and the program icon. Each stands a stylised player (windows
// as rounded panels) next to or over a made-up photo.

namespace artwork {

/// Colour moods of the made-up photo.
enum class Mood { kSunset, kDaylight };

/// A landscape (sky, sun, hills, a lake) of the given size, the stand-in for
/// a user's photo. Smooth, with hard hill edges anti-aliased.
Canvas landscape(int width, int height, Mood mood);

/// Size of the skin-type pictures.
inline constexpr int kSkinTypeWidth = 262;
inline constexpr int kSkinTypeHeight = 170;
/// The skin-type option picture: a photo going to the main window only
/// (allWindows false; the other windows in plain colours) or spread over all.
Canvas skinTypePicture(bool allWindows);

/// Size of the arrangement pictures.
inline constexpr int kLayoutWidth = 220;
inline constexpr int kLayoutHeight = 172;
/// The picture of a whole-skin arrangement (0: 550 x 500, 1: 275 x 500,
/// 2: 550 x 300) at one common scale, with its size written under it.
Canvas layoutPicture(int detailType);

/// The program icon, size x size: a framed photo with a music note. It fills
/// the whole square, since none of our image files keeps transparency.
Canvas programIcon(int size);
/// The program icon for the desktop, size x size, 32-bit with transparency:
/// the same drawing on a ground with round corners, clear outside them.
CImage desktopIcon(int size);

}  // namespace artwork
