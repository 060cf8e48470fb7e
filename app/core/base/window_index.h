#pragma once

// The indexes the wizard addresses the skin by: the per-window images and
// colour schemes (0 to 6, the band window at 6) and the layout documents of
// the layout set (0 to 12, the band's six layouts from 6 on).

namespace window_index {

inline constexpr int kMainWindow = 0;
inline constexpr int kEqualizerWindow = 1;
inline constexpr int kLyricWindow = 2;
inline constexpr int kPlaylistWindow = 3;
inline constexpr int kControlShadeWindow = 4;
inline constexpr int kLyricShadeWindow = 5;
inline constexpr int kBandWindow = 6;

inline constexpr int kControlLayout = 0;
inline constexpr int kEqualizerLayout = 1;
inline constexpr int kLyricLayout = 2;
inline constexpr int kPlaylistLayout = 3;
inline constexpr int kControlShadeLayout = 4;
inline constexpr int kLyricShadeLayout = 5;
inline constexpr int kBandLayout = 6;
inline constexpr int kBandChildLayout = 8;
inline constexpr int kBandChildVertLayout = 9;
inline constexpr int kSkinConfigLayout = 12;

}  // namespace window_index
