#pragma once

#include <filesystem>

#include "platform/geometry.h"

namespace skindata {

/// Loads every template and the theme from `dataRoot` with the engine, runs
/// the window writers over the sample photo with three colour schemes and
/// lays the results out in one PNG. False when nothing could be rendered or
/// the file cannot be written. A close-up of `zoomArea` (a 2:1 area of the
/// sheet, shown at 1800 x 900) goes beside it as "<name>_zoom.png".
bool WriteContactSheet(const std::filesystem::path& dataRoot, const std::filesystem::path& png,
                       RECT zoomArea = RECT{0, 0, 900, 450});

}  // namespace skindata
