#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packwell {

/// Unpacks the entries of the ZIP archive at `archivePath` into
/// `targetFolder` (native UTF-8 paths) after checking all entry headers; the
/// rules are those of ExtractEx in packwell.h. `only`, when not empty, names
/// the entries to write (exact names); every other entry is checked but
/// skipped. Returns a PackwellStatus.
std::int32_t unpackArchive(const std::string& archivePath, const std::string& targetFolder,
                           const std::vector<std::string>& only = {});

}  // namespace packwell
