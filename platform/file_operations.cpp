#include "platform/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Removes the entries of a folder, deepest first; counts the first errno but
// keeps going, so one stubborn file does not keep the rest.
bool deleteContents(const fs::path& folder, int& first) {
  bool good = true;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (first == 0) first = ec.value();
    return false;
  }
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::path entry = it->path();
    std::error_code statusError;
    const fs::file_status status = fs::symlink_status(entry, statusError);
    if (fs::is_directory(status)) {
      // A sub-folder that stays makes its parent stay too.
      if (!deleteContents(entry, first) || ::rmdir(entry.c_str()) != 0) {
        if (first == 0) first = errno;
        good = false;
      }
      continue;
    }
    if (::unlink(entry.c_str()) != 0) {
      if (first == 0) first = errno;
      good = false;
    }
  }
  if (ec) {
    if (first == 0) first = ec.value();
    good = false;
  }
  return good;
}

}  // namespace

bool DeleteFolderTree(const fs::path& folder, int* error) {
  int first = 0;
  std::error_code ec;
  bool removed = false;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    first = ENOTDIR;
  } else {
    removed = deleteContents(folder, first) && ::rmdir(folder.c_str()) == 0;
    if (!removed && first == 0) first = errno;
  }
  if (error) *error = removed ? 0 : first;
  return removed;
}

int WriteNewFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  int error = 0;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    // A write that takes nothing without an error means no room.
    if (wrote == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Some file systems report a full disk only at close.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(path.c_str());
  return error;
}

int ReadWholeFile(const fs::path& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  out.clear();
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return error;
    }
    if (got == 0) break;
    out.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return 0;
}

int MoveWithoutReplacing(const fs::path& from, const fs::path& to) {
  // A hard link fails when the name exists, so no other writer can be
  // overwritten between a check and the move.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  const int linkError = errno;
  if (linkError != EXDEV && linkError != EPERM && linkError != ENOTSUP) return linkError;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) return EEXIST;
  // Another file system (or one without hard links): a copy under a short
  // temporary name beside the target, then linked in.
  std::string temporary = (to.parent_path() / ".mirelo-move-XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return errno;
  ::close(fd);
  std::string bytes;
  int error = ReadWholeFile(from, bytes);
  if (error == 0) {
    ::unlink(temporary.c_str());
    error = WriteNewFile(temporary, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  if (error == 0 && ::link(temporary.c_str(), to.c_str()) != 0) error = errno;
  ::unlink(temporary.c_str());
  if (error == 0) ::unlink(from.c_str());
  return error;
}
