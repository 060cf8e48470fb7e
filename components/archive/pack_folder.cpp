#include "components/archive/pack_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "components/archive/archive_support.h"
#include "components/archive/compression_choice.h"
#include "components/archive/packwell.h"

namespace packwell {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadChunk = 256 * 1024;

struct SourceEntry {
  std::string name;  // relative, "/"-separated; folders end in "/"
  fs::path path;
  bool folder = false;
  EntryMethod method = EntryMethod::kDeflated;
};

struct Collection {
  std::vector<SourceEntry> entries;
  std::uint64_t declaredBytes = 0;
  int deflateLevel = kDefaultDeflateLevel;
};

// Walks one folder in byte order of the names: each folder entry comes before
// its contents. Stops at the first thing that cannot be packed.
std::int32_t collectFolder(const fs::path& folder, const std::string& prefix, Collection& out) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().native());
  }
  if (ec) return PACKWELL_ERR_SOURCE;
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    const fs::path path = folder / name;
    const std::string relative = prefix + name;
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return PACKWELL_ERR_SOURCE;
    // A link to a file is packed as the file; a link to a folder is refused,
    // since following it could leave the tree or loop.
    if (fs::is_symlink(status)) {
      status = fs::status(path, ec);
      if (ec || !fs::is_regular_file(status)) return PACKWELL_ERR_SOURCE;
    }
    if (!fs::is_directory(status) && !fs::is_regular_file(status)) return PACKWELL_ERR_SOURCE;
    const bool folderEntry = fs::is_directory(status);
    const std::string entryName = folderEntry ? relative + "/" : relative;
    if (entryName.size() > PACKWELL_MAX_ENTRY_NAME) return PACKWELL_ERR_UNSAFE_ENTRY;
    // Entry names are stored as UTF-8; a file name of other bytes cannot be.
    if (!isValidUtf8(name)) return PACKWELL_ERR_SOURCE;
    if (out.entries.size() >= PACKWELL_MAX_ENTRIES) return PACKWELL_ERR_LIMIT;
    out.entries.push_back({entryName, path, folderEntry});
    if (folderEntry) {
      const std::int32_t status2 = collectFolder(path, entryName, out);
      if (status2 != PACKWELL_OK) return status2;
    } else {
      const std::uintmax_t size = fs::file_size(path, ec);
      if (ec) return PACKWELL_ERR_SOURCE;
      out.declaredBytes += size;
      if (out.declaredBytes > PACKWELL_MAX_TOTAL_BYTES) return PACKWELL_ERR_LIMIT;
    }
  }
  return PACKWELL_OK;
}

// Chooses each file's method and the archive's deflate level before anything
// is written, since libarchive fixes the level when the archive is opened.
void planCompression(Collection& collection) {
  CompressionProbe probe;
  bool deflatesLargeFile = false;
  for (SourceEntry& source : collection.entries) {
    if (source.folder) continue;
    const ProbeResult result = probe.measure(source.path.native());
    source.method = chooseMethod(result);
    if (source.method == EntryMethod::kDeflated && isLargeEntry(result.fileSize)) deflatesLargeFile = true;
  }
  collection.deflateLevel = deflatesLargeFile ? kFastDeflateLevel : kDefaultDeflateLevel;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  /// Closes now and reports whether the close succeeded.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

void setCommonFields(archive_entry* entry, const std::string& name, const struct stat& info) {
  archive_entry_set_pathname_utf8(entry, name.c_str());
  archive_entry_set_perm(entry, info.st_mode & 0777);
  archive_entry_set_mtime(entry, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

// Writes one file's header and data. `written` counts the unpacked bytes of
// the whole archive so that a growing file cannot pass the cap.
std::int32_t writeFile(archive* writer, archive_entry* entry, const SourceEntry& source, std::uint64_t& written,
                       std::vector<char>& buffer) {
  // Non-blocking so that a pipe swapped in after the walk cannot hang us; the
  // type is checked again on the open descriptor.
  FileDescriptor file(::open(source.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.get() < 0) return PACKWELL_ERR_SOURCE;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return PACKWELL_ERR_SOURCE;
  const std::uint64_t size = static_cast<std::uint64_t>(info.st_size);
  if (size > PACKWELL_MAX_TOTAL_BYTES - written) return PACKWELL_ERR_LIMIT;

  setCommonFields(entry, source.name, info);
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_size(entry, static_cast<la_int64_t>(size));
  const int method = source.method == EntryMethod::kStored ? archive_write_zip_set_compression_store(writer)
                                                           : archive_write_zip_set_compression_deflate(writer);
  if (method != ARCHIVE_OK) return PACKWELL_ERR_INTERNAL;
  if (archive_write_header(writer, entry) != ARCHIVE_OK) return PACKWELL_ERR_TARGET;

  std::uint64_t done = 0;
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return PACKWELL_ERR_SOURCE;
    }
    if (got == 0) break;
    done += static_cast<std::uint64_t>(got);
    // The header already holds the size: a file that grew (or a file system
    // that reports no size) cannot be stored faithfully.
    if (done > size) return PACKWELL_ERR_SOURCE;
    if (archive_write_data(writer, buffer.data(), static_cast<size_t>(got)) != got) return PACKWELL_ERR_TARGET;
  }
  if (done != size) return PACKWELL_ERR_SOURCE;
  written += size;
  return PACKWELL_OK;
}

// Where the archive's bytes go. A failed write is remembered and the rest is
// taken without writing: libarchive then never enters its fatal state, in
// which it would not release the compressor of the entry being written, and
// the caller stops at the next call and closes the archive normally.
struct OutputSink {
  int fd = -1;
  int error = 0;
};

la_ssize_t writeToSink(archive*, void* data, const void* buffer, size_t length) {
  OutputSink& sink = *static_cast<OutputSink*>(data);
  const char* bytes = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (sink.error == 0 && done < length) {
    const ssize_t wrote = ::write(sink.fd, bytes + done, length - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      sink.error = wrote < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  return static_cast<la_ssize_t>(length);
}

std::int32_t writeEntries(archive* w, archive_entry* entry, const Collection& collection, const OutputSink& sink) {
  std::vector<char> buffer(kReadChunk);
  std::uint64_t written = 0;
  for (const SourceEntry& source : collection.entries) {
    archive_entry_clear(entry);
    if (source.folder) {
      struct stat info {};
      if (::stat(source.path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return PACKWELL_ERR_SOURCE;
      setCommonFields(entry, source.name, info);
      archive_entry_set_filetype(entry, AE_IFDIR);
      if (archive_write_header(w, entry) != ARCHIVE_OK) return PACKWELL_ERR_TARGET;
    } else {
      const std::int32_t status = writeFile(w, entry, source, written, buffer);
      if (status != PACKWELL_OK) return status;
    }
    if (sink.error != 0) return PACKWELL_ERR_TARGET;
  }
  return PACKWELL_OK;
}

std::int32_t writeArchive(int fd, const Collection& collection) {
  ArchiveWriter writer(archive_write_new());
  ArchiveEntry entry(archive_entry_new());
  if (!writer || !entry) return PACKWELL_ERR_INTERNAL;
  archive* w = writer.get();
  const std::string level = std::to_string(collection.deflateLevel);
  if (archive_write_set_format_zip(w) != ARCHIVE_OK || archive_write_zip_set_compression_deflate(w) != ARCHIVE_OK ||
      archive_write_set_format_option(w, "zip", "compression-level", level.c_str()) != ARCHIVE_OK ||
      archive_write_set_options(w, "zip:hdrcharset=UTF-8") != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(w, 1) != ARCHIVE_OK) {
    return PACKWELL_ERR_INTERNAL;
  }
  OutputSink sink{fd, 0};
  if (archive_write_open2(w, &sink, nullptr, writeToSink, nullptr, nullptr) != ARCHIVE_OK) return PACKWELL_ERR_TARGET;
  std::int32_t status = writeEntries(w, entry.get(), collection, sink);
  // Closed in every case: closing finishes the entry in progress and frees
  // its compressor; after a failure its bytes go nowhere.
  const bool closed = archive_write_close(w) == ARCHIVE_OK;
  if (status == PACKWELL_OK && (!closed || sink.error != 0)) status = PACKWELL_ERR_TARGET;
  // The system's reason of a failed write, for the caller.
  if (sink.error != 0) errno = sink.error;
  return status;
}

}  // namespace

std::int32_t packFolder(const std::string& archivePath, const std::string& sourceFolder) {
  std::error_code ec;
  if (!fs::is_directory(fs::path(sourceFolder), ec)) return PACKWELL_ERR_SOURCE;

  // Everything is listed before the temporary file exists, so an archive
  // written inside the source folder never packs itself.
  Collection collection;
  const std::int32_t collected = collectFolder(fs::path(sourceFolder), std::string(), collection);
  if (collected != PACKWELL_OK) return collected;
  planCompression(collection);

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = archivePath + ".part-" + randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return PACKWELL_ERR_TARGET;  // errno says why
  FileDescriptor file(fd);

  errno = 0;
  std::int32_t status = writeArchive(file.get(), collection);
  int reason = status == PACKWELL_OK ? 0 : errno;
  // Flushed before the rename so that the name never points at a half file,
  // not even after a crash.
  if (status == PACKWELL_OK && ::fsync(file.get()) != 0) {
    status = PACKWELL_ERR_TARGET;
    reason = errno;
  }
  if (!file.close() && status == PACKWELL_OK) {
    status = PACKWELL_ERR_TARGET;
    reason = errno;
  }
  if (status == PACKWELL_OK && ::rename(temporary.c_str(), archivePath.c_str()) != 0) {
    status = PACKWELL_ERR_TARGET;
    reason = errno;
  }
  if (status != PACKWELL_OK) ::unlink(temporary.c_str());
  errno = reason;
  return status;
}

}  // namespace packwell
