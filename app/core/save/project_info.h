#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/layout/skin_data.h"

class AppEnvironment;

/// The two entries of a project file that reopening it reads: unpacking
/// only these keeps padding or anything else in the archive off the disk.
inline constexpr const char* kProjectEntries = "SkinMaker.xml;SkinMaker.bmp";

/// The settings a project file stores, read by unpacking it into a fresh
/// temporary folder (removed afterwards; the wizard's own unpack folder is
/// left alone). Empty with `error` set when the file is missing, cannot be
/// unpacked or is not a project.
std::optional<SkinData> ReadProjectSettings(const std::filesystem::path& file, const AppEnvironment& environment,
                                            std::string& error);
