#include "app/core/save/save_work.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "platform/file_operations.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoteExtension = ".save";
// The marker's name until it is locked.
constexpr const char* kUnnamedMarker = ".mirelo-save-marker";

// Opens `path` and takes its lock without waiting; -1 when it cannot be
// opened or another process holds the lock.
int lockedOpen(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What older saves left beside the chosen file: a package or project being
// packed under a temporary name (".part-" and six or sixteen characters).
bool isPartName(const std::string& name) {
  const std::size_t at = name.rfind(".part-");
  if (at == std::string::npos) return false;
  const std::string before = name.substr(0, at);
  const std::string suffix = name.substr(at + 6);
  const bool ours = before.size() > 4 && (before.ends_with(".ssk") || before.ends_with(".skm"));
  if (!ours || (suffix.size() != 6 && suffix.size() != 16)) return false;
  for (const char c : suffix)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

bool isWorkFolderName(const std::string& name) {
  const std::string prefix = SaveWork::kPrefix;
  return name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0;
}

std::string identity(const fs::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) return {};
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

// A note's records: fields ended by NUL, records by a newline field.
std::vector<std::vector<std::string>> readNote(int fd) {
  std::string bytes;
  char chunk[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;) bytes.append(chunk, static_cast<std::size_t>(got));
  std::vector<std::vector<std::string>> records(1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\0') continue;
    std::string field = bytes.substr(start, i - start);
    start = i + 1;
    if (field == "\n") {
      records.emplace_back();
    } else {
      records.back().push_back(std::move(field));
    }
  }
  // A record cut by the kill is left out.
  records.pop_back();
  return records;
}

// Removes a work folder that carries our marker and whose save is over
// (its marker's lock can be taken).
bool removeWorkFolder(const fs::path& folder) {
  if (!isWorkFolderName(folder.filename().string())) return false;
  int marker = lockedOpen(folder / SaveWork::kMarker, O_RDONLY);
  if (marker < 0 && errno == ENOENT) {
    // Killed before its marker got its name: ours when the unnamed marker is
    // all it holds, or when it is empty.
    marker = lockedOpen(folder / kUnnamedMarker, O_RDONLY);
    if (marker < 0) return errno == ENOENT && ::rmdir(folder.c_str()) == 0;
    std::error_code ec;
    int entries = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++entries;
    if (ec || entries != 1) {
      ::close(marker);
      return false;
    }
  }
  if (marker < 0) return false;
  const bool removed = DeleteFolderTree(folder);
  ::close(marker);
  return removed;
}

}  // namespace

std::unique_ptr<SaveWork> SaveWork::create(const fs::path& parent, const fs::path& notes, int& error) {
  std::unique_ptr<SaveWork> work(new SaveWork());
  std::string note;
  // Twice: another save may remove the notes folder as it empties it.
  for (int attempt = 0; attempt < 2 && work->noteFd_ < 0; ++attempt) {
    std::error_code ec;
    fs::create_directories(notes, ec);
    note = (notes / ("XXXXXX" + std::string(kNoteExtension))).string();
    work->noteFd_ = ::mkostemps(note.data(), static_cast<int>(std::string(kNoteExtension).size()), O_CLOEXEC);
  }
  if (work->noteFd_ < 0) {
    error = errno;
    return nullptr;
  }
  work->note_ = note;
  ::flock(work->noteFd_, LOCK_EX);
  std::string folder = (parent / (std::string(kPrefix) + "XXXXXX")).string();
  if (::mkdtemp(folder.data()) == nullptr) {
    error = errno;
    return nullptr;  // the destructor removes the note
  }
  work->folder_ = folder;
  // The marker is locked before it gets its name, so that no cleaner ever
  // sees it unlocked while this save runs.
  const fs::path marker = work->folder_ / kMarker;
  const fs::path unnamed = work->folder_ / kUnnamedMarker;
  work->markerFd_ = ::open(unnamed.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (work->markerFd_ < 0 || ::flock(work->markerFd_, LOCK_EX) != 0 || ::rename(unnamed.c_str(), marker.c_str()) != 0) {
    error = errno;
    return nullptr;
  }
  work->append({"folder", work->folder_.string()});
  error = 0;
  return work;
}

SaveWork::~SaveWork() {
  if (!folder_.empty()) DeleteFolderTree(folder_);
  if (markerFd_ >= 0) ::close(markerFd_);
  if (!note_.empty()) {
    ::unlink(note_.c_str());
    // The notes folder goes when it is empty, as nothing else is in it.
    ::rmdir(note_.parent_path().c_str());
  }
  if (noteFd_ >= 0) ::close(noteFd_);
}

void SaveWork::append(const std::vector<std::string>& record) {
  std::string bytes;
  for (const std::string& field : record) bytes += field + '\0';
  bytes += std::string("\n") + '\0';
  // The journal is what a kill leaves: written straight through.
  ::lseek(noteFd_, 0, SEEK_END);
  [[maybe_unused]] const ssize_t wrote = ::write(noteFd_, bytes.data(), bytes.size());
}

void SaveWork::noteTrashed(const TrashedFile& trashed) {
  append({"trashed", trashed.original.string(), trashed.file.string(), trashed.info.string()});
}

void SaveWork::notePlaced(const fs::path& file) { append({"placed", file.string(), identity(file)}); }

void SaveWork::commit() { append({"commit"}); }

int CleanSaveLeftovers(const fs::path& notes, const std::vector<fs::path>& folders) {
  int removed = 0;
  std::error_code ec;
  std::vector<fs::path> noteFiles;
  for (fs::directory_iterator it(notes, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == kNoteExtension) noteFiles.push_back(it->path());
  for (const fs::path& noteFile : noteFiles) {
    const int fd = lockedOpen(noteFile, O_RDWR);
    if (fd < 0) continue;  // its save is still running
    const std::vector<std::vector<std::string>> records = readNote(fd);
    bool committed = false;
    for (const auto& record : records) committed = committed || (!record.empty() && record[0] == "commit");
    if (!committed) {
      // Newest first: the new files go before the old ones come back.
      for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const auto& record = *it;
        if (record.size() == 3 && record[0] == "placed" && identity(record[1]) == record[2])
          ::unlink(record[1].c_str());
        if (record.size() == 4 && record[0] == "trashed")
          RestoreFromTrash(TrashedFile{record[1], record[2], record[3]});
      }
    }
    bool folderGone = true;
    for (const auto& record : records) {
      if (record.size() != 2 || record[0] != "folder") continue;
      if (fs::exists(fs::symlink_status(record[1], ec))) {
        folderGone = removeWorkFolder(record[1]);
        if (folderGone) ++removed;
      }
    }
    if (folderGone) ::unlink(noteFile.c_str());
    ::close(fd);
  }
  if (!noteFiles.empty()) ::rmdir(notes.c_str());
  for (const fs::path& folder : folders) {
    std::vector<fs::path> found;
    std::vector<fs::path> parts;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      if (isWorkFolderName(name) && it->is_directory(typeError)) found.push_back(it->path());
      if (isPartName(name) && it->is_regular_file(typeError)) parts.push_back(it->path());
    }
    for (const fs::path& work : found)
      if (removeWorkFolder(work)) ++removed;
    for (const fs::path& part : parts) ::unlink(part.c_str());
  }
  return removed;
}
