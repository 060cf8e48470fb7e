#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Which files the packer deflates and at which level. The whole policy, with
// its constants and the reasons for them, is described in the source.

namespace packwell {

/// How one file goes into the archive: the ZIP "stored" or "deflate" method.
enum class EntryMethod { kStored, kDeflated };

/// A stretch of bytes in memory; an entry packed from memory is a row of them.
struct ByteRange {
  const unsigned char* data = nullptr;
  std::size_t length = 0;
};

/// What a probe of one file found.
struct ProbeResult {
  /// The file's size when it was probed.
  std::uint64_t fileSize = 0;
  /// Bytes read and deflated (the whole file, or samples of a larger one).
  std::uint64_t sampledBytes = 0;
  /// What those bytes deflated to at the probe's fast level.
  std::uint64_t deflatedBytes = 0;
  /// False when the file could not be opened or read; packing reads it
  /// again and reports the failure.
  bool readable = false;
};

/// The deflate level of an archive whose deflated files are all small.
inline constexpr int kDefaultDeflateLevel = 6;
/// The deflate level of an archive that deflates a large file.
inline constexpr int kFastDeflateLevel = 1;

/// Whether a file of `size` bytes counts as large: stricter to deflate, and
/// deflated at the fast level.
bool isLargeEntry(std::uint64_t size);

/// Stored or deflated, from a probe. An empty file is stored; an unreadable
/// one is deflated (packing then fails on it anyway).
EntryMethod chooseMethod(const ProbeResult& probe);

/// Deflates samples of files to see how well they compress. Owns one zlib
/// stream and its buffers (about half a megabyte), reused from file to file;
/// not copyable. Throws std::bad_alloc when zlib finds no memory.
class CompressionProbe {
 public:
  CompressionProbe();
  ~CompressionProbe();
  CompressionProbe(const CompressionProbe&) = delete;
  CompressionProbe& operator=(const CompressionProbe&) = delete;

  /// Probes the regular file at `path` (a native path), reading an eighth of
  /// it or less, and all of it only when it is under 8 KiB.
  ProbeResult measure(const std::string& path);
  /// Probes bytes held in memory (the ranges in order, as one file), sampled
  /// as a file of that size would be.
  ProbeResult measure(std::span<const ByteRange> ranges);

 private:
  template <typename Read>
  ProbeResult sample(std::uint64_t size, Read read);
  std::uint64_t deflatedSize(std::size_t bytes);

  z_stream stream_{};
  std::vector<unsigned char> samples_;
  std::vector<unsigned char> output_;
};

}  // namespace packwell
