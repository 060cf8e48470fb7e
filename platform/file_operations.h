#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// File operations whose failures carry the system's reason (an errno value),
// so that callers can tell the user why a write failed instead of only that
// it did.

/// Removes a folder with everything in it. Goes on past an entry it cannot
/// remove (the others still go) and then reports failure; the folder itself
/// goes only when everything in it went. False also when `folder` is not a
/// folder (a link to one is not followed). `error`, when given, receives the
/// first failure's errno.
bool DeleteFolderTree(const std::filesystem::path& folder, int* error = nullptr);

/// Creates `path` (it must not exist) and writes `bytes` into it. Returns 0,
/// or the errno of the first failure (open, a short write, close); a failed
/// file is removed again.
int WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

/// Reads a whole regular file into `out`. Returns 0 or the errno.
int ReadWholeFile(const std::filesystem::path& path, std::string& out);

/// Moves `from` to `to` unless `to` exists; never replaces a file, also when
/// the two lie on different file systems (then a copy under a temporary name
/// beside `to` is linked in). Returns 0, EEXIST when `to` exists, or the
/// errno of the failure; on failure `from` is unchanged.
int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);
