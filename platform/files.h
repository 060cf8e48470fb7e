#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// File names as the player's platform treats them: matched without regard to
// case ("PlayList.xml" names "Playlist.xml"), with "/" as the separator and a
// doubled separator harmless. Engine paths are UTF-16 text; the file system
// takes the native UTF-8 bytes.

/// The native path of an engine path (UTF-16 to UTF-8; "\" becomes "/" so that
/// paths joined the platform's way still work).
std::filesystem::path NativePath(std::u16string_view path);

/// The engine text of a native path.
std::u16string EnginePath(const std::filesystem::path& path);

/// The existing file or folder that `path` names: the exact name when it
/// exists, otherwise the first case-insensitive match, component by
/// component, in sorted order. Returns `path` unchanged when nothing matches.
std::filesystem::path ResolvePath(const std::filesystem::path& path);

/// The entries of a folder, sorted by file name so that lists are stable.
/// Empty when the folder cannot be read.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder);
