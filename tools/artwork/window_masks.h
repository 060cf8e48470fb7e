#pragma once

#include "tools/artwork/shade_map.h"

// The mask designs: stylised player windows (bevelled frames, title bars in
// the main colour, sliders, list rows and text lines) that make a preview of
// the user's picture read as a player.

namespace artwork {

/// The equalizer window's mask of the preview dialog, 275 x 100. It has no
/// main-colour pixel: the dialog does not fill this area with that colour.
ShadeMap equalizerMask();
/// The lyric window's mask of the preview dialog, width x 200.
ShadeMap lyricMask(int width);
/// The playlist window's mask of the preview dialog, width x height.
ShadeMap playlistMask(int width, int height);
/// The mask of the image load page for a whole-skin arrangement (0: 550 x 500,
/// 1: 275 x 500, 2: 550 x 300), drawn at half size: 275 x 250, 138 x 250 or
/// 275 x 150. The main window is drawn too, since that preview has no controls.
ShadeMap loadPageMask(int detailType);

}  // namespace artwork
