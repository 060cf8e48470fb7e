#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/archive/compression_choice.h"

namespace packwell {

/// One file of an archive written from memory: its name inside the archive
/// and its bytes, the ranges one after the other.
struct MemoryEntry {
  std::string name;
  std::vector<ByteRange> ranges;
};

/// Writes `entries` in their order into a new ZIP archive at `archivePath`
/// (a native UTF-8 path) through a temporary file beside it, synced and
/// renamed only when complete. Each entry is stored or deflated as a file of
/// the same bytes would be; a large deflated entry is deflated in
/// independent blocks on several threads. Returns a PackwellStatus; errno
/// holds the system's reason of PACKWELL_ERR_TARGET.
std::int32_t packEntries(const std::string& archivePath, const std::vector<MemoryEntry>& entries);

/// A raw deflate stream and the CRC-32 of the bytes it holds.
struct DeflatedBytes {
  std::vector<unsigned char> data;
  std::uint32_t crc32 = 0;
};
/// Deflates `ranges` (as one run of bytes) at `level`, cut into blocks of
/// `blockBytes` that are deflated independently on up to `threads` threads
/// and joined into one stream. False when zlib fails or finds no memory.
bool deflateInBlocks(const std::vector<ByteRange>& ranges, int level, std::size_t blockBytes, unsigned threads,
                     DeflatedBytes& out);

}  // namespace packwell
