#pragma once

#include <filesystem>

namespace skindata {

/// Loads every template and the theme from `dataRoot` with the engine, runs
/// the window writers over the sample photo with three colour schemes and
/// lays the results out in one PNG. False when nothing could be rendered or
/// the file cannot be written.
bool WriteContactSheet(const std::filesystem::path& dataRoot, const std::filesystem::path& png);

}  // namespace skindata
