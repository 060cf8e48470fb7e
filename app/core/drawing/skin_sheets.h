#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

#include "engine/image/analyser_colours.h"
#include "engine/layout/image_map.h"
#include "engine/layout/skin_data.h"
#include "engine/layout/skinpress.h"
#include "engine/layout/window_color.h"
#include "platform/image.h"

#include <memory>

class CImageControl;
class PictureSource;
class WindowSchemes;

// The window bitmaps of a finished skin and the layouts that describe them,
// made by the engine's writers: once by the save on the skin's own trees,
// and in memory, on copies, for everything that shows or judges the skin
// before it is saved. Both go through WriteSkinSheets, so what is shown is
// what is written.

/// Number of window bitmaps a skin holds (Control to MireloBand).
inline constexpr int kSkinSheetCount = 7;

/// The analyser colours for a main colour: bar 0 the colour, bar 9 and the
/// light colour 80 lighter per channel (255 from 176 on), the bars between
/// in ninths.
Spectrum SpectrumFor(COLORREF mainColour);

/// What the writers need besides the engine objects, as plain values.
struct SkinSheetSources {
  /// Skin type, detail type, main colour, skin size, start point and used
  /// image size.
  SkinData data;
  /// The colour schemes of windows 0 to 6, as the colour panel holds them.
  std::array<WindowColor, kSkinSheetCount> colours{};
  /// The band's mini picture, or null; copied, never handed over.
  const CImage* bandMini = nullptr;
  /// The decoded picture; the all-windows equalizer is cut from it at its
  /// used size. Null keeps the equalizer's clean picture as it is.
  const PictureSource* picture = nullptr;
  /// The theme folder: "Lyric_Image.bmp" and "Playlist_Image.bmp".
  std::filesystem::path themeFolder;
  /// The two strips when already loaded (not owned); null loads them.
  const CImage* lyricStrip = nullptr;
  const CImage* playlistStrip = nullptr;
};

/// The sources of a skin as the wizard holds it: its settings, the windows'
/// schemes and band mini picture, the decoded picture (may be null) and the
/// theme folder; the strips are left to be loaded. `schemes` and `picture`
/// must outlive the sources.
SkinSheetSources SheetSourcesOf(const SkinData& data, const WindowSchemes& schemes, const PictureSource* picture,
                                std::filesystem::path themeFolder);

/// Runs the save's window writers: targets[i] receives window i's bitmap and
/// the layouts are changed in place as the written layouts must be (bitmap
/// places, colour properties). The image store's records must point into
/// `layouts`. For an all-windows skin the lyric and playlist text colour is
/// the panel's Font of each window (the readability fix edits it).
void WriteSkinSheets(const SkinSheetSources& sources, CSkinpress& layouts, CImageControl& images, ImageMap& imageMap,
                     const std::array<CImage*, kSkinSheetCount>& targets);

/// The files of a finished skin: the layouts as written and the window
/// bitmaps (an empty bitmap: the skin has no such window).
struct SkinFiles {
  /// The thirteen layouts (layoutRoots); never null.
  std::unique_ptr<CSkinpress> layouts = std::make_unique<CSkinpress>();
  std::array<CImage, kSkinSheetCount> bitmaps;
  /// Whether the layout of that index is part of the skin.
  std::array<bool, kLayoutCount> present{};
};

/// The skin being edited as the save would write it, without writing
/// anything: the writers run on copies of the layouts, the image store's
/// records pointing at the copies meanwhile, so `layouts` and the store's
/// records are as they were afterwards (the store's equalizer clean picture
/// is cut afresh, as the save does). The Control layout loses its outline
/// marks, as the written file does.
SkinFiles WriteSkinInMemory(const SkinSheetSources& sources, const CSkinpress& layouts, CImageControl& images);
