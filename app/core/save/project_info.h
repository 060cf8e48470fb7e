#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/layout/skin_data.h"
#include "engine/layout/window_color.h"

class AppEnvironment;

/// The two entries of a project file that reopening it reads: unpacking
/// only these keeps padding or anything else in the archive off the disk.
inline constexpr const char* kProjectEntries = "SkinMaker.xml;SkinMaker.bmp";

/// The colours step 2 had when a project was saved: the main background
/// colour and the schemes of windows 1 to 6, from its document's
/// "WindowColor" element.
struct ProjectColours {
  COLORREF main = 0;
  std::array<WindowColor, 7> windows{};  // index = window number; 0 unused
};
/// The colours `document` (a project's SkinMaker.xml) stores; empty when it
/// holds no main colour or not all six window schemes (a project of an older
/// save then opens with the colours derived as for a new picture).
std::optional<ProjectColours> ReadProjectColours(const std::filesystem::path& document);

/// The settings a project file stores, read by unpacking it into a fresh
/// temporary folder (removed afterwards; the wizard's own unpack folder is
/// left alone). Empty with `error` set when the file is missing, cannot be
/// unpacked or is not a project.
std::optional<SkinData> ReadProjectSettings(const std::filesystem::path& file, const AppEnvironment& environment,
                                            std::string& error);
