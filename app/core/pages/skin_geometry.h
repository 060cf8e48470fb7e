#pragma once

#include "engine/layout/skin_data.h"

class CSkinpress;

/// Writes a new skin's geometry into the layouts: the main window's size
/// (SkinData::SkinSize) into every place of the main, equalizer and shaded
/// windows' layouts that follows it (faces, client areas, drag and snap
/// areas, window sizes), and for an all-windows skin the lyric and playlist
/// windows' sizes by the detail skin type. A main-window-only skin keeps the
/// theme's lyric and playlist sizes. Places a damaged layout lacks are left
/// alone; no attribute is added.
void WriteSkinGeometry(CSkinpress& layouts, const SkinData& data);
