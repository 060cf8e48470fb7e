#include "app/core/desktop/trash.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The Path key is a URL path: every byte outside the unreserved set and "/"
// is percent-encoded.
std::string percentEncoded(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string deletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

bool makeFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return fs::is_directory(folder);
  return false;
}

// Moves `file` into one trash folder. The info file is made first and
// exclusively: it reserves the name against other programs trashing at once.
int trashInto(const fs::path& trash, const fs::path& file, const std::string& pathKey, TrashedFile& out) {
  if (!makeFolder(trash) || !makeFolder(trash / "files") || !makeFolder(trash / "info")) return errno ? errno : EIO;
  // The info file's name (the trashed name + ".trashinfo") must fit in one
  // file name: a long stem is cut, on a character boundary.
  std::string stem = file.stem().string();
  const std::string extension = file.extension().string();
  constexpr std::size_t kLongestName = 255 - 10 - 4;  // ".trashinfo", room for ".NNN"
  if (stem.size() + extension.size() > kLongestName) {
    std::size_t keep = kLongestName > extension.size() ? kLongestName - extension.size() : 0;
    while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
    stem.resize(keep);
  }
  const bool cut = stem != file.stem().string();
  for (int n = 1; n < 1000; ++n) {
    const std::string name =
        n == 1 && !cut ? file.filename().string() : stem + (n == 1 ? "" : "." + std::to_string(n)) + extension;
    const fs::path info = trash / "info" / (name + ".trashinfo");
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const std::string text =
        "[Trash Info]\nPath=" + percentEncoded(pathKey) + "\nDeletionDate=" + deletionDate() + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
      ::unlink(info.c_str());
      return written ? EIO : writeError;
    }
    const fs::path target = trash / "files" / name;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) {
      // A stray file without its info: keep looking.
      ::unlink(info.c_str());
      continue;
    }
    if (::rename(file.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(info.c_str());
      return error;
    }
    out = TrashedFile{file, target, info};
    return 0;
  }
  return EEXIST;
}

// The top folder of the file system `file` lies on: the last parent on the
// same device.
fs::path topFolder(const fs::path& file) {
  struct stat own {};
  fs::path folder = file.parent_path();
  if (::stat(folder.c_str(), &own) != 0) return {};
  for (;;) {
    const fs::path up = folder.parent_path();
    struct stat parent {};
    if (up == folder || ::stat(up.c_str(), &parent) != 0 || parent.st_dev != own.st_dev) return folder;
    folder = up;
  }
}

}  // namespace

std::optional<TrashedFile> MoveToTrash(const fs::path& file, const fs::path& homeTrash, int& error) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) {
    error = ec.value();
    return std::nullopt;
  }
  TrashedFile trashed;
  error = trashInto(homeTrash, absolute, absolute.string(), trashed);
  if (error == 0) return trashed;
  if (error != EXDEV) return std::nullopt;
  // Another file system: its own top folder's trash, the path relative to it.
  const fs::path top = topFolder(absolute);
  if (top.empty()) return std::nullopt;
  const fs::path trash = top / (".Trash-" + std::to_string(::getuid()));
  error = trashInto(trash, absolute, fs::relative(absolute, top, ec).string(), trashed);
  if (error == 0) return trashed;
  return std::nullopt;
}

int RestoreFromTrash(const TrashedFile& trashed) {
  // A link fails when the name is taken, so nothing that appeared since is replaced.
  if (::link(trashed.file.c_str(), trashed.original.c_str()) != 0) return errno;
  ::unlink(trashed.file.c_str());
  ::unlink(trashed.info.c_str());
  return 0;
}
