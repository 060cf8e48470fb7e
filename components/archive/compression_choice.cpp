#include "components/archive/compression_choice.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>

// Each file is stored or deflated, judged by deflating samples of it first.
//
// The probe deflates an eighth of a file (kProbeShare) at level 1, at least
// kProbeLeast (8 KiB) or the whole of a smaller file, at most kProbeMost
// (128 KiB), so it adds a few per cent to packing a small file and a few
// milliseconds to a large one, and reads those bytes only: a large file is
// read once, by the packing. When the probe is not the whole file, it is
// kProbeSamples (8) equal pieces spread evenly from the first byte to the
// last. Spread rather than only the start, since a picture's first bytes are
// one edge of it (a BMP's bottom rows), often flatter or darker than the
// rest; eight, so that one odd piece moves the estimate by an eighth at most.
//
// Files under kLargeEntry (4 MiB), the layouts, skin bitmaps and text files,
// take milliseconds either way, so only what deflate barely touches is stored:
// a probe that saves less than a twentieth (ratio above kStoreAboveSmall,
// 0.95), which is noise or data compressed already. Small probes come out a
// few per cent worse than deflating the whole file, hence not a tenth.
//
// Files of kLargeEntry or more, in practice the user's photo as a BMP (72 MB
// for 6000 x 4000 pixels), are most of a save's time: deflating takes about
// 20 ms per MB on photo-like data even at level 1 (about 30 at level 6),
// storing about 1. So they are deflated only when that saves at least a
// quarter (ratio up to kStoreAboveLarge, 0.75), and then at level 1, which on
// such data compresses about as well as level 6.
//
// From kHugeEntry (16 MiB) on, deflating costs more than all the rest of a
// save (a second and more for a photo's 72 MB), and the unpacking of a reopen
// pays again: such a file is deflated only when that saves two thirds or more
// (ratio up to kStoreAboveHuge, 0.35), as flat pictures do; a photo, which
// deflate halves at best, is stored, and the save and reopen stay quick.
//
// libarchive takes the deflate level only before an archive is opened, so the
// level is one per archive: kFastDeflateLevel when a large file is deflated,
// else zlib's default, kDefaultDeflateLevel, which keeps small text and XML
// entries well compressed. Next to a large deflated file the small entries'
// few kilobytes lost at level 1 do not count.

namespace packwell {
namespace {

constexpr std::uint64_t kProbeShare = 8;
constexpr std::size_t kProbeLeast = 8 * 1024;
constexpr std::size_t kProbeMost = 128 * 1024;
constexpr std::size_t kProbeSamples = 8;
constexpr std::uint64_t kLargeEntry = 4 * 1024 * 1024;
constexpr double kStoreAboveSmall = 0.95;
constexpr double kStoreAboveLarge = 0.75;
constexpr std::uint64_t kHugeEntry = 16 * 1024 * 1024;
constexpr double kStoreAboveHuge = 0.35;
constexpr int kProbeLevel = 1;
// Raw deflate, as the ZIP method stores it; zlib's default window and memory.
constexpr int kWindowBits = -15;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kOutputChunk = 64 * 1024;

class ProbeFile {
 public:
  explicit ProbeFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~ProbeFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProbeFile(const ProbeFile&) = delete;
  ProbeFile& operator=(const ProbeFile&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads up to `count` bytes at `offset`; fewer only at the end of the file.
bool readAt(int fd, std::uint64_t offset, unsigned char* into, std::size_t count, std::size_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, into + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool isLargeEntry(std::uint64_t size) { return size >= kLargeEntry; }

EntryMethod chooseMethod(const ProbeResult& probe) {
  if (!probe.readable) return EntryMethod::kDeflated;
  if (probe.fileSize == 0 || probe.sampledBytes == 0) return EntryMethod::kStored;
  const double limit = probe.fileSize >= kHugeEntry   ? kStoreAboveHuge
                       : isLargeEntry(probe.fileSize) ? kStoreAboveLarge
                                                      : kStoreAboveSmall;
  const double ratio = static_cast<double>(probe.deflatedBytes) / static_cast<double>(probe.sampledBytes);
  return ratio > limit ? EntryMethod::kStored : EntryMethod::kDeflated;
}

CompressionProbe::CompressionProbe() : samples_(kProbeMost), output_(kOutputChunk) {
  if (deflateInit2(&stream_, kProbeLevel, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
}

CompressionProbe::~CompressionProbe() { deflateEnd(&stream_); }

ProbeResult CompressionProbe::measure(const std::string& path) {
  ProbeFile file(path);
  struct stat info {};
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ProbeResult{};
  return sample(static_cast<std::uint64_t>(info.st_size),
                [fd = file.get()](std::uint64_t offset, unsigned char* into, std::size_t count, std::size_t& got) {
                  return readAt(fd, offset, into, count, got);
                });
}

ProbeResult CompressionProbe::measure(std::span<const ByteRange> ranges) {
  std::uint64_t size = 0;
  for (const ByteRange& range : ranges) size += range.length;
  return sample(size, [ranges](std::uint64_t offset, unsigned char* into, std::size_t count, std::size_t& got) {
    got = 0;
    std::uint64_t start = 0;
    for (const ByteRange& range : ranges) {
      const std::uint64_t end = start + range.length;
      if (got < count && offset + got < end && offset + got >= start) {
        const std::size_t at = static_cast<std::size_t>(offset + got - start);
        const std::size_t take = std::min(count - got, range.length - at);
        std::copy_n(range.data + at, take, into + got);
        got += take;
      }
      start = end;
    }
    return true;
  });
}

// Reads the probe's samples of `size` bytes through `read` (offset, into,
// count, got; false on a read error) and deflates them.
template <typename Read>
ProbeResult CompressionProbe::sample(std::uint64_t size, Read read) {
  ProbeResult result;
  result.fileSize = size;
  std::size_t sampled = 0;
  if (result.fileSize <= kProbeLeast) {
    if (!read(0, samples_.data(), static_cast<std::size_t>(result.fileSize), sampled)) return result;
  } else {
    const auto probeBytes =
        static_cast<std::size_t>(std::clamp<std::uint64_t>(result.fileSize / kProbeShare, kProbeLeast, kProbeMost));
    const std::size_t sampleBytes = probeBytes / kProbeSamples;
    const std::uint64_t lastStart = result.fileSize - sampleBytes;
    for (std::size_t i = 0; i < kProbeSamples; ++i) {
      const std::uint64_t offset = lastStart * i / (kProbeSamples - 1);
      std::size_t got = 0;
      if (!read(offset, samples_.data() + sampled, sampleBytes, got)) return result;
      sampled += got;
    }
  }
  result.sampledBytes = sampled;
  result.deflatedBytes = deflatedSize(sampled);
  result.readable = true;
  return result;
}

// The deflated size of the first `bytes` of the sample buffer; the output
// itself is thrown away chunk by chunk.
std::uint64_t CompressionProbe::deflatedSize(std::size_t bytes) {
  deflateReset(&stream_);
  stream_.next_in = samples_.data();
  stream_.avail_in = static_cast<uInt>(bytes);
  // Z_FINISH with room made each time ends in Z_STREAM_END; an error instead
  // leaves a short count, which only tips the choice toward deflating.
  int status = Z_OK;
  while (status == Z_OK) {
    stream_.next_out = output_.data();
    stream_.avail_out = static_cast<uInt>(output_.size());
    status = deflate(&stream_, Z_FINISH);
  }
  return stream_.total_out;
}

}  // namespace packwell
