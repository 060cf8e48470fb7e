#pragma once

#include <cstdint>
#include <string>

namespace packwell {

/// Unpacks every entry of the ZIP archive at `archivePath` into
/// `targetFolder` (native UTF-8 paths) after checking all entry headers; the
/// rules are those of ExtractEx in packwell.h. Returns a PackwellStatus.
std::int32_t unpackArchive(const std::string& archivePath, const std::string& targetFolder);

}  // namespace packwell
