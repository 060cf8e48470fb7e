#pragma once

// Builds ZIP archives byte by byte, so that tests can make entries no honest
// packer writes: absolute and ".." names, links, devices, sizes that lie.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive_testing {

/// One member of a hand-made archive.
struct ZipMember {
  ZipMember(std::string name, std::string data, std::uint32_t mode = 0100644)
      : name(std::move(name)), data(std::move(data)), mode(mode) {}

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

}  // namespace archive_testing
