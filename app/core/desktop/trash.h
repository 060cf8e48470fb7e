#pragma once

#include <filesystem>
#include <optional>

// The desktop's trash, as the freedesktop.org Trash specification lays it
// out: a trashed file moves into "files/" of a trash folder and a
// NAME.trashinfo beside it in "info/" says where it came from and when, so
// the desktop's file manager can put it back.

/// Where a file went.
struct TrashedFile {
  std::filesystem::path original;  // where it was
  std::filesystem::path file;      // where it is now (in files/)
  std::filesystem::path info;      // its .trashinfo
};

/// Moves `file` into the home trash `homeTrash` ($XDG_DATA_HOME/Trash), or,
/// when the file lies on another file system, into the trash of that file
/// system's top folder (".Trash-UID"); never copies. Empty with `error`
/// (an errno value) when neither takes it; the file is then unchanged.
std::optional<TrashedFile> MoveToTrash(const std::filesystem::path& file, const std::filesystem::path& homeTrash,
                                       int& error);

/// Puts a trashed file back where it was, unless something has that name
/// now. Returns 0 or the errno.
int RestoreFromTrash(const TrashedFile& trashed);
