#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

/// One file as an archive's central directory lists it.
struct ZipEntryInfo {
  std::uint64_t size = 0;  // uncompressed
  std::uint32_t crc32 = 0;
  bool operator==(const ZipEntryInfo&) const = default;
};

/// The files of a ZIP archive by their stored name, with their uncompressed
/// sizes and CRC-32 values, read from its central directory (nothing is
/// extracted). Folder entries are left out; a name listed twice makes the
/// archive unreadable here (an unpacker would keep only one). Empty optional
/// when the file cannot be read or is not a whole ZIP archive.
std::optional<std::map<std::string, ZipEntryInfo>> ListZipContents(const std::filesystem::path& archive);

/// The files of a ZIP archive by their stored name, with their uncompressed
/// sizes, read from its central directory (nothing is extracted). Folder
/// entries (names ending in "/") are left out. Empty optional when the file
/// cannot be read or is not a whole ZIP archive.
std::optional<std::map<std::string, std::uint64_t>> ListZipEntries(const std::filesystem::path& archive);

/// The regular files under `folder`, by their path relative to it with "/"
/// between components, with their sizes: what an archive of the folder must list.
std::map<std::string, std::uint64_t> ListFolderFiles(const std::filesystem::path& folder);
