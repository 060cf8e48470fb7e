#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/desktop/whole_file.h"

// The program's settings files (its own and the player's): INI files read and
// written by Qt's settings class (QSettings, IniFormat), values in [General],
// text in UTF-8. Qt stays behind these two functions, so the rest of the
// core sees plain strings and paths.
//
// A file larger than kMaxConfigFileBytes is neither read nor rewritten.
//
// Trap: Qt keeps what it has read of a file for the process; a file changed
// by someone else within the same millisecond to the same size can still be
// read as it was.

/// The string value of `key` in the file's [General] section (the keys before
/// any section header count too). Empty when the file is missing, is not a
/// regular file, cannot be opened with `access`, is too large, lacks the key,
/// or holds something other than a string there (a list such as "a,b", a
/// typed value such as "@Variant(...)").
std::optional<std::string> ReadSettingsValue(const std::filesystem::path& file, std::string_view key,
                                             FileAccess access);

/// Sets `key` in [General] of `file`, creating the file and its folder when
/// they are missing. The other keys and sections keep their values; the text
/// is written in Qt's own form (sections and keys in its order, hand-written
/// comments not kept), so a file Qt wrote stays the same text but for this
/// one value. The file is replaced at once (a temporary file renamed over it;
/// a symlink's target is replaced, its permissions kept). False, and nothing
/// written, when the file is not a regular file, cannot be read and written,
/// is too large, or its folder cannot be written.
bool WriteSettingsValue(const std::filesystem::path& file, std::string_view key, std::string_view value);
