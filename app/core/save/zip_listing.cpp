#include "app/core/save/zip_listing.h"

#include <fstream>
#include <system_error>
#include <vector>

namespace {

std::uint32_t read16(const unsigned char* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t read32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t read64(const unsigned char* p) {
  return static_cast<std::uint64_t>(read32(p)) | (static_cast<std::uint64_t>(read32(p + 4)) << 32);
}

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
// The end record is at most this far from the end (its comment is at most 64 KB).
constexpr std::uint64_t kEndSearch = 22 + 0xFFFF;

bool readAt(std::ifstream& in, std::uint64_t offset, std::size_t size, std::vector<unsigned char>& out) {
  out.resize(size);
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(in.gcount()) == size;
}

}  // namespace

std::optional<std::map<std::string, ZipEntryInfo>> ListZipContents(const std::filesystem::path& archive) {
  std::error_code ec;
  const std::uint64_t fileSize = std::filesystem::file_size(archive, ec);
  if (ec || fileSize < 22) return std::nullopt;
  std::ifstream in(archive, std::ios::binary);
  if (!in) return std::nullopt;
  const std::uint64_t tailSize = std::min(fileSize, kEndSearch);
  std::vector<unsigned char> tail;
  if (!readAt(in, fileSize - tailSize, static_cast<std::size_t>(tailSize), tail)) return std::nullopt;
  std::size_t end = tail.size();
  for (std::size_t i = tail.size() - 22 + 1; i-- > 0;) {
    if (read32(&tail[i]) == kEndOfDirectory) {
      end = i;
      break;
    }
  }
  if (end == tail.size()) return std::nullopt;
  std::uint64_t entries = read16(&tail[end + 10]);
  std::uint64_t directorySize = read32(&tail[end + 12]);
  std::uint64_t directoryOffset = read32(&tail[end + 16]);
  // Archives past the 32-bit limits keep the real numbers in a ZIP64 record.
  if (end >= 20 && read32(&tail[end - 20]) == kZip64Locator) {
    std::vector<unsigned char> record;
    const std::uint64_t at = read64(&tail[end - 20 + 8]);
    if (!readAt(in, at, 56, record) || read32(record.data()) != kZip64End) return std::nullopt;
    entries = read64(&record[32]);
    directorySize = read64(&record[40]);
    directoryOffset = read64(&record[48]);
  }
  if (directoryOffset > fileSize || directorySize > fileSize - directoryOffset) return std::nullopt;
  std::vector<unsigned char> directory;
  if (!readAt(in, directoryOffset, static_cast<std::size_t>(directorySize), directory)) return std::nullopt;

  std::map<std::string, ZipEntryInfo> files;
  std::size_t p = 0;
  for (std::uint64_t n = 0; n < entries; ++n) {
    if (p + 46 > directory.size() || read32(&directory[p]) != kDirectoryEntry) return std::nullopt;
    const std::uint32_t crc = read32(&directory[p + 16]);
    std::uint64_t size = read32(&directory[p + 24]);
    const std::size_t nameLength = read16(&directory[p + 28]);
    const std::size_t extraLength = read16(&directory[p + 30]);
    const std::size_t commentLength = read16(&directory[p + 32]);
    if (p + 46 + nameLength + extraLength + commentLength > directory.size()) return std::nullopt;
    const std::string name(reinterpret_cast<const char*>(&directory[p + 46]), nameLength);
    if (size == 0xFFFFFFFF) {
      // The ZIP64 extra field holds the uncompressed size first.
      std::size_t e = p + 46 + nameLength;
      const std::size_t extraEnd = e + extraLength;
      while (e + 4 <= extraEnd) {
        const std::uint32_t id = read16(&directory[e]);
        const std::uint32_t length = read16(&directory[e + 2]);
        if (id == 0x0001 && length >= 8 && e + 4 + 8 <= extraEnd) {
          size = read64(&directory[e + 4]);
          break;
        }
        e += 4 + length;
      }
    }
    if (!name.empty() && name.back() != '/' && !files.emplace(name, ZipEntryInfo{size, crc}).second)
      return std::nullopt;
    p += 46 + nameLength + extraLength + commentLength;
  }
  return files;
}

std::optional<std::map<std::string, std::uint64_t>> ListZipEntries(const std::filesystem::path& archive) {
  const std::optional<std::map<std::string, ZipEntryInfo>> contents = ListZipContents(archive);
  if (!contents) return std::nullopt;
  std::map<std::string, std::uint64_t> sizes;
  for (const auto& [name, info] : *contents) sizes.emplace(name, info.size);
  return sizes;
}

std::map<std::string, std::uint64_t> ListFolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::uint64_t> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    files[std::filesystem::relative(it->path(), folder, ec).generic_string()] = it->file_size(ec);
  }
  return files;
}
