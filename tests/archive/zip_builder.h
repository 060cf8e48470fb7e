#pragma once

// Builds ZIP archives byte by byte, so that tests can make entries no honest
// packer writes: absolute and ".." names, links, devices, sizes that lie. And
// lists an archive's central directory, so that tests see how each entry was
// stored.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive_testing {

/// One member of a hand-made archive.
struct ZipMember {
  ZipMember(std::string memberName, std::string memberData, std::uint32_t memberMode = 0100644)
      : name(std::move(memberName)), data(std::move(memberData)), mode(memberMode) {}

  std::string name;
  std::string data;
  /// Unix type and permission bits, stored in the external attributes.
  std::uint32_t mode = 0100644;
  /// true: raw deflate; false: stored.
  bool deflate = false;
  /// The uncompressed size written into both headers; the real one when unset.
  std::optional<std::uint32_t> declaredSize;
};

/// A complete archive: local headers with data, central directory, end record.
std::string buildZip(const std::vector<ZipMember>& members);

/// `data` as raw deflate (the ZIP method's form) at zlib level `level`, with
/// zlib's default window and memory, as libarchive's ZIP writer deflates.
std::string rawDeflate(const std::string& data, int level);

/// One entry of an archive's central directory.
struct ZipListing {
  std::string name;
  /// The ZIP method: 0 stored, 8 deflate.
  std::uint32_t method = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t size = 0;
};

/// The central directory of a ZIP archive without Zip64 records or a
/// comment, in its order. Throws std::runtime_error on anything else.
std::vector<ZipListing> listZip(const std::string& archive);

}  // namespace archive_testing
