#pragma once

#include <cstdint>
#include <string>

namespace packwell {

/// Packs every file and folder under `sourceFolder` into a ZIP archive at
/// `archivePath` (both native UTF-8 paths) through a temporary file beside the
/// archive that is renamed only when complete. Returns a PackwellStatus.
std::int32_t packFolder(const std::string& archivePath, const std::string& sourceFolder);

}  // namespace packwell
