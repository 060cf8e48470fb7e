#include "components/archive/unpack_archive.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "components/archive/archive_support.h"
#include "components/archive/packwell.h"

namespace packwell {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = 256 * 1024;
constexpr std::size_t kReaderBlock = 64 * 1024;

// No owner, no set-uid bits, no extended attributes: only the plain mode bits
// of files and folders and their times are restored.
constexpr int kDiskFlags = ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_TIME;

struct CheckedEntry {
  std::string name;  // cleaned: no empty or "." components, no trailing "/"
  bool folder = false;
  bool sizeKnown = false;
  std::uint64_t size = 0;
};

// Counts and sizes of the entries seen so far, checked against the caps.
struct Totals {
  std::uint64_t entries = 0;
  std::uint64_t declaredBytes = 0;
  std::uint64_t actualBytes = 0;
};

// Only ZIP, and only through its central directory: a truncated archive has
// none and is refused as a whole instead of yielding its first entries.
ArchiveReader openReader(const std::string& archivePath, std::int32_t& status) {
  ArchiveReader reader(archive_read_new());
  if (!reader || archive_read_support_format_zip_seekable(reader.get()) != ARCHIVE_OK) {
    status = PACKWELL_ERR_INTERNAL;
    return nullptr;
  }
  if (archive_read_open_filename(reader.get(), archivePath.c_str(), kReaderBlock) != ARCHIVE_OK) {
    status = PACKWELL_ERR_ARCHIVE;
    return nullptr;
  }
  status = PACKWELL_OK;
  return reader;
}

// Refuses every name that could leave the target: absolute, any ".."
// component, or nothing left once empty and "." components are dropped.
std::int32_t cleanName(const char* raw, std::string& cleaned) {
  if (raw == nullptr) return PACKWELL_ERR_UNSAFE_ENTRY;
  const std::string_view name(raw);
  if (name.empty() || name.size() > PACKWELL_MAX_ENTRY_NAME || name.front() == '/') return PACKWELL_ERR_UNSAFE_ENTRY;
  cleaned.clear();
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return PACKWELL_ERR_UNSAFE_ENTRY;
    if (!part.empty() && part != ".") {
      if (!cleaned.empty()) cleaned += '/';
      cleaned += part;
    }
    start = end + 1;
  }
  return cleaned.empty() ? PACKWELL_ERR_UNSAFE_ENTRY : PACKWELL_OK;
}

std::int32_t checkEntry(archive_entry* entry, Totals& totals, CheckedEntry& out) {
  if (++totals.entries > PACKWELL_MAX_ENTRIES) return PACKWELL_ERR_LIMIT;
  const char* name = archive_entry_pathname_utf8(entry);
  if (name == nullptr) name = archive_entry_pathname(entry);
  const std::int32_t named = cleanName(name, out.name);
  if (named != PACKWELL_OK) return named;

  // Links of either kind could point the next entry outside the target;
  // devices, pipes and sockets have no place in a skin.
  if (archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr) {
    return PACKWELL_ERR_UNSAFE_ENTRY;
  }
  const mode_t type = archive_entry_filetype(entry);
  if (type != AE_IFREG && type != AE_IFDIR) return PACKWELL_ERR_UNSAFE_ENTRY;
  out.folder = type == AE_IFDIR;

  out.sizeKnown = !out.folder && archive_entry_size_is_set(entry) != 0;
  out.size = 0;
  if (out.sizeKnown) {
    const la_int64_t size = archive_entry_size(entry);
    if (size < 0) return PACKWELL_ERR_ARCHIVE;
    out.size = static_cast<std::uint64_t>(size);
    if (out.size > PACKWELL_MAX_TOTAL_BYTES - totals.declaredBytes) return PACKWELL_ERR_LIMIT;
    totals.declaredBytes += out.size;
  }
  return PACKWELL_OK;
}

// Reads every header without writing anything, so that an archive with one
// hostile entry leaves the target as it was.
std::int32_t checkAllEntries(const std::string& archivePath) {
  std::int32_t status = PACKWELL_OK;
  ArchiveReader reader = openReader(archivePath, status);
  if (!reader) return status;
  Totals totals;
  CheckedEntry checked;
  archive_entry* entry = nullptr;
  for (;;) {
    const int next = archive_read_next_header(reader.get(), &entry);
    if (next == ARCHIVE_EOF) return PACKWELL_OK;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return PACKWELL_ERR_ARCHIVE;
    status = checkEntry(entry, totals, checked);
    if (status != PACKWELL_OK) return status;
  }
}

// libarchive does not recognise an archive of no entries (a lone end
// record), which packing an empty folder writes.
bool isEmptyArchive(const std::string& archivePath) {
  constexpr std::size_t kEndRecord = 22;
  std::error_code ec;
  if (fs::file_size(fs::path(archivePath), ec) != kEndRecord || ec) return false;
  std::FILE* file = std::fopen(archivePath.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char bytes[kEndRecord];
  const bool complete = std::fread(bytes, 1, kEndRecord, file) == kEndRecord;
  std::fclose(file);
  if (!complete || bytes[0] != 'P' || bytes[1] != 'K' || bytes[2] != 5 || bytes[3] != 6) return false;
  // Disk numbers, entry counts, directory size and offset all zero, no comment.
  for (std::size_t i = 4; i < kEndRecord; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

std::string parentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

void setMode(archive_entry* out, archive_entry* in, mode_t type, mode_t ownerBits) {
  archive_entry_set_filetype(out, type);
  archive_entry_set_perm(out, (archive_entry_perm(in) & 0777) | ownerBits);
  if (archive_entry_mtime_is_set(in))
    archive_entry_set_mtime(out, archive_entry_mtime(in), archive_entry_mtime_nsec(in));
}

// Writes one file under a temporary name beside its final one and renames it
// when all its data is in, so a failure leaves neither a half file nor a
// changed file of the same name.
std::int32_t writeFile(archive* reader, archive* disk, archive_entry* in, archive_entry* out,
                       const CheckedEntry& checked, const std::string& finalPath, Totals& totals,
                       std::vector<char>& buffer) {
  // The disk writer would replace a file of the temporary name: pick one
  // that does not exist (its folder may not exist yet either).
  std::string temporary;
  bool unused = false;
  struct stat existing {};
  for (int attempt = 0; attempt < 8 && !unused; ++attempt) {
    temporary = parentOf(finalPath) + "/.packwell-" + randomSuffix() + ".part";
    unused = ::lstat(temporary.c_str(), &existing) != 0 && (errno == ENOENT || errno == ENOTDIR);
  }
  if (!unused) return PACKWELL_ERR_TARGET;
  archive_entry_set_pathname(out, temporary.c_str());
  setMode(out, in, AE_IFREG, 0600);
  if (checked.sizeKnown) {
    archive_entry_set_size(out, static_cast<la_int64_t>(checked.size));
  } else {
    archive_entry_unset_size(out);
  }
  if (archive_write_header(disk, out) != ARCHIVE_OK) {
    ::unlink(temporary.c_str());
    return PACKWELL_ERR_TARGET;
  }

  std::int32_t status = PACKWELL_OK;
  std::uint64_t done = 0;
  for (;;) {
    const la_ssize_t got = archive_read_data(reader, buffer.data(), buffer.size());
    if (got == 0) break;
    if (got < 0) {
      status = PACKWELL_ERR_ARCHIVE;
      break;
    }
    const auto count = static_cast<std::uint64_t>(got);
    done += count;
    // Declared sizes passed the cap already; the data itself must not
    // outgrow its header or the cap, whatever the header claimed.
    if ((checked.sizeKnown && done > checked.size)) {
      status = PACKWELL_ERR_ARCHIVE;
      break;
    }
    if (count > PACKWELL_MAX_TOTAL_BYTES - totals.actualBytes) {
      status = PACKWELL_ERR_LIMIT;
      break;
    }
    totals.actualBytes += count;
    if (archive_write_data(disk, buffer.data(), static_cast<size_t>(got)) != got) {
      status = PACKWELL_ERR_TARGET;
      break;
    }
  }
  if (status == PACKWELL_OK && checked.sizeKnown && done != checked.size) status = PACKWELL_ERR_ARCHIVE;
  if (archive_write_finish_entry(disk) != ARCHIVE_OK && status == PACKWELL_OK) status = PACKWELL_ERR_TARGET;
  if (status == PACKWELL_OK && ::rename(temporary.c_str(), finalPath.c_str()) != 0) status = PACKWELL_ERR_TARGET;
  if (status != PACKWELL_OK) ::unlink(temporary.c_str());
  return status;
}

std::int32_t writeAllEntries(const std::string& archivePath, const std::string& root,
                             const std::vector<std::string>& only) {
  std::int32_t status = PACKWELL_OK;
  ArchiveReader reader = openReader(archivePath, status);
  if (!reader) return status;
  ArchiveWriter disk(archive_write_disk_new());
  ArchiveEntry out(archive_entry_new());
  if (!disk || !out || archive_write_disk_set_options(disk.get(), kDiskFlags) != ARCHIVE_OK) {
    return PACKWELL_ERR_INTERNAL;
  }

  std::vector<char> buffer(kReadChunk);
  Totals totals;
  CheckedEntry checked;
  archive_entry* in = nullptr;
  for (;;) {
    const int next = archive_read_next_header(reader.get(), &in);
    if (next == ARCHIVE_EOF) break;
    if (next != ARCHIVE_OK && next != ARCHIVE_WARN) return PACKWELL_ERR_ARCHIVE;
    // Checked again: the file may have been replaced since the first pass.
    status = checkEntry(in, totals, checked);
    if (status != PACKWELL_OK) return status;

    if (!only.empty() && std::find(only.begin(), only.end(), checked.name) == only.end()) {
      // Not asked for: read past its data without writing it.
      if (archive_read_data_skip(reader.get()) != ARCHIVE_OK) return PACKWELL_ERR_ARCHIVE;
      continue;
    }
    const std::string finalPath = root + "/" + checked.name;
    archive_entry_clear(out.get());
    if (checked.folder) {
      archive_entry_set_pathname(out.get(), finalPath.c_str());
      setMode(out.get(), in, AE_IFDIR, 0700);
      if (archive_write_header(disk.get(), out.get()) != ARCHIVE_OK ||
          archive_write_finish_entry(disk.get()) != ARCHIVE_OK) {
        return PACKWELL_ERR_TARGET;
      }
    } else {
      status = writeFile(reader.get(), disk.get(), in, out.get(), checked, finalPath, totals, buffer);
      if (status != PACKWELL_OK) return status;
    }
  }
  // Folder times are set here, after their contents.
  return archive_write_close(disk.get()) == ARCHIVE_OK ? PACKWELL_OK : PACKWELL_ERR_TARGET;
}

}  // namespace

std::int32_t unpackArchive(const std::string& archivePath, const std::string& targetFolder,
                           const std::vector<std::string>& only) {
  const bool empty = isEmptyArchive(archivePath);
  if (!empty) {
    const std::int32_t checked = checkAllEntries(archivePath);
    if (checked != PACKWELL_OK) return checked;
  }

  std::error_code ec;
  fs::create_directories(fs::path(targetFolder), ec);
  if (ec || !fs::is_directory(fs::path(targetFolder), ec)) return PACKWELL_ERR_TARGET;
  if (empty) return PACKWELL_OK;
  // libarchive's link check walks every component of the paths it is given;
  // a target without links in its own path leaves it checking only what lies
  // inside the target. Entry names are checked for absolute paths above,
  // since the names handed on carry the (absolute) target in front.
  char* resolved = ::realpath(targetFolder.c_str(), nullptr);
  if (resolved == nullptr) return PACKWELL_ERR_TARGET;
  std::string root(resolved);
  ::free(resolved);
  if (root == "/") root.clear();  // names then start with the single "/"
  return writeAllEntries(archivePath, root, only);
}

}  // namespace packwell
