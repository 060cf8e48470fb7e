#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/desktop/trash.h"

/// A save's private work folder: ".mirelo-save-XXXXXX" in the folder whose
/// files it will place (the same file system, so they move in by a link),
/// holding a marker file, and a note in the notes folder (in the
/// application-data folder) that names it and journals what the save
/// changed outside it. Marker and note stay locked while the save runs, so
/// a later program tells a killed save from one still running. Never named
/// after the title: a failed or killed save never blocks a later one.
class SaveWork {
 public:
  /// Makes the folder in `parent` and its note in `notes` (created when
  /// missing). Null with `error` (an errno value) when either cannot be made;
  /// nothing is left then.
  static std::unique_ptr<SaveWork> create(const std::filesystem::path& parent, const std::filesystem::path& notes,
                                          int& error);
  /// Removes the folder with everything in it, then the note.
  ~SaveWork();
  SaveWork(const SaveWork&) = delete;
  SaveWork& operator=(const SaveWork&) = delete;

  const std::filesystem::path& folder() const { return folder_; }

  /// Journals an old file moved to the trash, so that a kill before the
  /// commit brings it back.
  void noteTrashed(const TrashedFile& trashed);
  /// Journals a new file placed at its final name, so that a kill before the
  /// commit takes it away again (only while it is still that file).
  void notePlaced(const std::filesystem::path& file);
  /// The pair is in place: nothing is undone any more.
  void commit();

  /// The name of a work folder's marker file.
  static constexpr const char* kMarker = ".mirelo-save";
  /// How every work folder's name begins.
  static constexpr const char* kPrefix = ".mirelo-save-";

 private:
  SaveWork() = default;
  void append(const std::vector<std::string>& record);

  std::filesystem::path folder_;
  std::filesystem::path note_;
  int markerFd_ = -1;
  int noteFd_ = -1;
};

/// Cleans up after saves that were killed: every note in `notes` whose save
/// is no longer running is undone (new files it placed go, old files it
/// trashed come back when their name is free) unless it committed, and its
/// work folder is removed; then every work folder lying directly in one of
/// `folders` whose marker is not locked. Only folders named and marked as
/// ours are touched. Returns how many work folders were removed.
int CleanSaveLeftovers(const std::filesystem::path& notes, const std::vector<std::filesystem::path>& folders = {});
