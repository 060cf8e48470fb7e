#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Small configuration files (the desktop's MIME and application lists, the
// user's folder settings) read and replaced whole.

/// How a file is opened.
enum class FileAccess {
  kRead,
  /// Read and write access, so a file the program could not rewrite counts as
  /// missing.
  kReadWrite,
};

/// Configuration files above this size are not read: the ones the program
/// reads hold a few lines, and without a bound a file grown by accident (or
/// on purpose) would be read whole at every start.
inline constexpr std::uintmax_t kMaxConfigFileBytes = std::uintmax_t{1} << 20;

/// The bytes of a regular file; empty when it cannot be opened with `access`,
/// cannot be read, or is larger than kMaxConfigFileBytes.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileAccess access);

/// Replaces the file at `path` with `bytes` at once: a temporary file beside
/// it, flushed, then renamed over it, so a reader sees the old or the new
/// text, never a part. A symlink at `path` is followed and its target
/// replaced; the replaced file's permissions are kept, a new file gets 0644.
/// False when any step fails; the old file is untouched then.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);
