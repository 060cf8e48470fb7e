#include "components/archive/pack_entries.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <thread>

#include "components/archive/archive_support.h"
#include "components/archive/packwell.h"

// The ZIP archive is written here rather than through libarchive, whose
// writer deflates on one thread and takes its data only through its own
// calls: a 72 MB picture that deflates took ten times its decode. Written
// here, every entry's bytes go from the caller's memory to the file once,
// their CRC-32 is taken on the way, and a large entry is deflated in blocks
// of kBlockBytes on several threads. Each block is a deflate stream of its
// own (no back references into the block before), ended by a sync flush so
// that it stops on a byte boundary without a final block; the last one is
// finished. Joined, they are one valid stream that every inflater reads, at
// the cost of the first 32 KiB of each block being matched without history
// (well under a per cent at 1 MiB). The CRC-32 of each block is taken by its
// thread and the blocks' values joined with crc32_combine.
//
// The records written are the plainest ZIP: a local header whose sizes and
// CRC are known before it is written (no data descriptor), the data, then
// the central directory and its end record. Limits keep every number within
// 32 bits (at most 1 GiB of data and 4096 entries), so no ZIP64 record is
// ever needed.

namespace packwell {
namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Entries from this size on are deflated in blocks on several threads.
constexpr std::uint64_t kBlocksFrom = std::uint64_t{4} << 20;
// Entries from this size on (bitmaps, in a skin) are deflated at the fast
// level: on a skin's flat window bitmaps it compresses nearly as well as the
// default and takes a third of the time, which a batch of makes pays on
// every core. Smaller ones (layouts, texts) at zlib's default level.
constexpr std::uint64_t kFastFrom = 64 * 1024;
constexpr unsigned kMostThreads = 8;
constexpr int kWindowBits = -15;  // raw deflate, as ZIP stores it
constexpr int kMemoryLevel = 8;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kMadeByUnix = (3 << 8) | 20;
constexpr std::uint16_t kUtf8Names = 0x0800;
constexpr std::uint32_t kRegularFileMode = 0100644;

// Calls `visit(data, length)` for the bytes [begin, end) of the ranges
// taken as one run.
template <typename Visit>
void visitBytes(const std::vector<ByteRange>& ranges, std::uint64_t begin, std::uint64_t end, Visit visit) {
  std::uint64_t start = 0;
  for (const ByteRange& range : ranges) {
    const std::uint64_t stop = start + range.length;
    const std::uint64_t from = std::max(begin, start);
    const std::uint64_t to = std::min(end, stop);
    if (from < to) visit(range.data + (from - start), static_cast<std::size_t>(to - from));
    start = stop;
    if (start >= end) break;
  }
}

std::uint64_t totalOf(const std::vector<ByteRange>& ranges) {
  std::uint64_t total = 0;
  for (const ByteRange& range : ranges) total += range.length;
  return total;
}

unsigned threadsFor(std::size_t blocks) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<std::size_t>({blocks, cores, kMostThreads}));
}

// Runs `work(state, block)` for every block on `threads` threads (the
// calling one among them), each with its own state from `makeState()` and
// taking the next block. `work` answers false to stop the rest; so does an
// exception. False when any block failed.
template <typename MakeState, typename Work>
bool forEachBlock(std::size_t blocks, unsigned threads, MakeState makeState, Work work) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const auto run = [&] {
    try {
      auto state = makeState();
      for (std::size_t i; !failed.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < blocks;) {
        if (!work(state, i)) failed = true;
      }
    } catch (...) {
      failed = true;
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(run);
  } catch (...) {
    // Fewer threads than asked: the ones there do all the blocks.
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  return !failed;
}

std::uint32_t crcOf(const std::vector<ByteRange>& ranges, std::uint64_t begin, std::uint64_t end) {
  uLong crc = crc32_z(0, nullptr, 0);
  visitBytes(ranges, begin, end,
             [&](const unsigned char* data, std::size_t length) { crc = crc32_z(crc, data, length); });
  return static_cast<std::uint32_t>(crc);
}

// The CRC-32 of the ranges, in blocks on several threads.
bool crcInBlocks(const std::vector<ByteRange>& ranges, std::uint32_t& crc) {
  const std::uint64_t total = totalOf(ranges);
  const std::size_t blocks =
      static_cast<std::size_t>(std::max<std::uint64_t>(1, (total + kBlockBytes - 1) / kBlockBytes));
  std::vector<std::uint32_t> crcs(blocks);
  const bool ok = forEachBlock(
      blocks, threadsFor(blocks), [] { return 0; },
      [&](int, std::size_t i) {
        crcs[i] = crcOf(ranges, i * std::uint64_t{kBlockBytes},
                        std::min<std::uint64_t>(total, (i + 1) * std::uint64_t{kBlockBytes}));
        return true;
      });
  if (!ok) return false;
  uLong joined = crc32_z(0, nullptr, 0);
  for (std::size_t i = 0; i < blocks; ++i) {
    const std::uint64_t length = std::min<std::uint64_t>(total - i * std::uint64_t{kBlockBytes}, kBlockBytes);
    joined = crc32_combine(joined, crcs[i], static_cast<z_off_t>(length));
  }
  crc = static_cast<std::uint32_t>(joined);
  return true;
}

// One raw deflate stream, reset for every block it deflates.
class Deflater {
 public:
  explicit Deflater(int level) {
    ok_ = deflateInit2(&stream_, level, Z_DEFLATED, kWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
  }
  ~Deflater() {
    if (ok_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Deflates [begin, end) of the ranges into `out` (exactly its size),
  // ended by a sync flush or, for the last block, finished. The stream's
  // own buffer, kept from block to block, takes the output first: `out`
  // then holds only what was made, not a block's bound.
  bool block(const std::vector<ByteRange>& ranges, std::uint64_t begin, std::uint64_t end, bool last,
             std::vector<unsigned char>& out) {
    if (!ok_ || deflateReset(&stream_) != Z_OK) return false;
    // Room for all of it in the usual case: the bound, a sync flush's few
    // bytes; the loop below still grows it should zlib want more.
    const std::size_t room = deflateBound(&stream_, static_cast<uLong>(end - begin)) + 16;
    if (scratch_.size() < room) scratch_.resize(room);
    std::vector<unsigned char>& buffer = scratch_;
    std::size_t used = 0;
    bool ok = true;
    const auto pump = [&](int flush) {
      for (;;) {
        if (used == buffer.size()) buffer.resize(buffer.size() * 2);
        stream_.next_out = buffer.data() + used;
        stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(buffer.size() - used, UINT32_MAX));
        const uInt space = stream_.avail_out;
        const int status = deflate(&stream_, flush);
        used += space - stream_.avail_out;
        if (status == Z_STREAM_END) return true;
        if (status != Z_OK && status != Z_BUF_ERROR) return false;
        // Done with this input when zlib left room: it took everything.
        if (stream_.avail_in == 0 && stream_.avail_out != 0 && flush != Z_FINISH) return true;
      }
    };
    visitBytes(ranges, begin, end, [&](const unsigned char* data, std::size_t length) {
      while (ok && length > 0) {
        const std::size_t take = std::min<std::size_t>(length, UINT32_MAX);
        stream_.next_in = const_cast<unsigned char*>(data);
        stream_.avail_in = static_cast<uInt>(take);
        ok = pump(Z_NO_FLUSH);
        data += take;
        length -= take;
      }
    });
    if (ok) {
      stream_.next_in = nullptr;
      stream_.avail_in = 0;
      ok = pump(last ? Z_FINISH : Z_SYNC_FLUSH);
    }
    if (ok) out.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
    return ok;
  }

 private:
  std::vector<unsigned char> scratch_;
  z_stream stream_{};
  bool ok_ = false;
};

// A name the unpacking takes: not empty, not too long, UTF-8, relative, no
// "." or ".." part, no empty part, not a folder.
bool nameIsSafe(const std::string& name) {
  if (name.empty() || name.size() > PACKWELL_MAX_ENTRY_NAME || name.front() == '/' || name.back() == '/') return false;
  if (!isValidUtf8(name) || name.find('\0') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t slash = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

void put16(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value));
  out.push_back(static_cast<unsigned char>(value >> 8));
}
void put32(std::vector<unsigned char>& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// MS-DOS date and time of now, local, as ZIP records it (from 1980).
void dosNow(std::uint16_t& date, std::uint16_t& time) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr || local.tm_year < 80) {
    date = (1 << 5) | 1;  // 1980-01-01
    time = 0;
    return;
  }
  date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

// Where the archive goes: every write whole or an errno.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  bool write(const unsigned char* data, std::size_t length) {
    while (error_ == 0 && length > 0) {
      const ssize_t wrote = ::write(fd_, data, length);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        error_ = wrote < 0 ? errno : ENOSPC;
        break;
      }
      data += wrote;
      length -= static_cast<std::size_t>(wrote);
      offset_ += static_cast<std::uint64_t>(wrote);
    }
    return error_ == 0;
  }
  bool write(const std::vector<unsigned char>& bytes) { return write(bytes.data(), bytes.size()); }
  std::uint64_t offset() const { return offset_; }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
  std::uint64_t offset_ = 0;
};

struct Written {
  std::uint16_t method = kMethodStored;
  std::uint32_t crc = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

void putRecordFields(std::vector<unsigned char>& out, const Written& w, std::uint16_t date, std::uint16_t time,
                     const std::string& name) {
  put16(out, kVersionNeeded);
  put16(out, kUtf8Names);
  put16(out, w.method);
  put16(out, time);
  put16(out, date);
  put32(out, w.crc);
  put32(out, static_cast<std::uint32_t>(w.packedSize));
  put32(out, static_cast<std::uint32_t>(w.size));
  put16(out, static_cast<std::uint32_t>(name.size()));
  put16(out, 0);  // extra field
}

std::int32_t writeEntry(Output& output, const MemoryEntry& entry, CompressionProbe& probe, std::uint16_t date,
                        std::uint16_t time, Written& w) {
  w.size = totalOf(entry.ranges);
  w.offset = output.offset();
  DeflatedBytes deflated;
  bool deflate = false;
  if (chooseMethod(probe.measure(entry.ranges)) == EntryMethod::kDeflated) {
    const bool large = w.size >= kBlocksFrom;
    const int level = w.size >= kFastFrom ? kFastDeflateLevel : kDefaultDeflateLevel;
    const std::size_t blockBytes = large ? kBlockBytes : static_cast<std::size_t>(std::max<std::uint64_t>(w.size, 1));
    if (!deflateInBlocks(entry.ranges, level, blockBytes, large ? kMostThreads : 1, deflated))
      return PACKWELL_ERR_INTERNAL;
    // Data that came out no smaller is stored after all.
    deflate = deflated.data.size() < w.size;
  }
  if (deflate) {
    w.method = kMethodDeflated;
    w.crc = deflated.crc32;
    w.packedSize = deflated.data.size();
  } else {
    deflated = {};
    w.method = kMethodStored;
    if (!crcInBlocks(entry.ranges, w.crc)) return PACKWELL_ERR_INTERNAL;
    w.packedSize = w.size;
  }
  std::vector<unsigned char> header;
  put32(header, 0x04034b50);
  putRecordFields(header, w, date, time, entry.name);
  header.insert(header.end(), entry.name.begin(), entry.name.end());
  if (!output.write(header)) return PACKWELL_ERR_TARGET;
  if (deflate) return output.write(deflated.data) ? PACKWELL_OK : PACKWELL_ERR_TARGET;
  for (const ByteRange& range : entry.ranges) {
    if (!output.write(range.data, range.length)) return PACKWELL_ERR_TARGET;
  }
  return PACKWELL_OK;
}

std::int32_t writeArchive(int fd, const std::vector<MemoryEntry>& entries) {
  Output output(fd);
  CompressionProbe probe;
  std::uint16_t date = 0;
  std::uint16_t time = 0;
  dosNow(date, time);
  std::vector<Written> written(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::int32_t status = writeEntry(output, entries[i], probe, date, time, written[i]);
    if (status == PACKWELL_ERR_TARGET) errno = output.error();
    if (status != PACKWELL_OK) return status;
  }
  const std::uint64_t directoryOffset = output.offset();
  std::vector<unsigned char> directory;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    put32(directory, 0x02014b50);
    put16(directory, kMadeByUnix);
    putRecordFields(directory, written[i], date, time, entries[i].name);
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, kRegularFileMode << 16);
    put32(directory, static_cast<std::uint32_t>(written[i].offset));
    directory.insert(directory.end(), entries[i].name.begin(), entries[i].name.end());
  }
  if (directoryOffset + directory.size() > UINT32_MAX) return PACKWELL_ERR_LIMIT;
  const auto records = static_cast<std::uint32_t>(directory.size());
  put32(directory, 0x06054b50);
  put16(directory, 0);  // this disk
  put16(directory, 0);  // the directory's disk
  put16(directory, static_cast<std::uint32_t>(entries.size()));
  put16(directory, static_cast<std::uint32_t>(entries.size()));
  put32(directory, records);
  put32(directory, static_cast<std::uint32_t>(directoryOffset));
  put16(directory, 0);  // comment
  if (!output.write(directory)) {
    errno = output.error();
    return PACKWELL_ERR_TARGET;
  }
  return PACKWELL_OK;
}

}  // namespace

bool deflateInBlocks(const std::vector<ByteRange>& ranges, int level, std::size_t blockBytes, unsigned threads,
                     DeflatedBytes& out) {
  const std::uint64_t total = totalOf(ranges);
  blockBytes = std::max<std::size_t>(blockBytes, 1);
  const std::size_t blocks =
      static_cast<std::size_t>(std::max<std::uint64_t>(1, (total + blockBytes - 1) / blockBytes));
  std::vector<std::vector<unsigned char>> pieces(blocks);
  std::vector<std::uint32_t> crcs(blocks);
  const unsigned running = std::max(1u, std::min(threads, threadsFor(blocks)));
  // One stream per thread, made by the thread on its first block.
  const auto makeDeflater = [level] { return std::make_unique<Deflater>(level); };
  const bool ok = forEachBlock(blocks, running, makeDeflater, [&](std::unique_ptr<Deflater>& deflater, std::size_t i) {
    const std::uint64_t begin = i * std::uint64_t{blockBytes};
    const std::uint64_t end = std::min<std::uint64_t>(total, begin + blockBytes);
    crcs[i] = crcOf(ranges, begin, end);
    return deflater->block(ranges, begin, end, i + 1 == blocks, pieces[i]);
  });
  if (!ok) return false;
  std::size_t size = 0;
  for (const auto& piece : pieces) size += piece.size();
  out.data.clear();
  out.data.reserve(size);
  uLong crc = crc32_z(0, nullptr, 0);
  for (std::size_t i = 0; i < blocks; ++i) {
    out.data.insert(out.data.end(), pieces[i].begin(), pieces[i].end());
    pieces[i] = {};
    const std::uint64_t length = std::min<std::uint64_t>(total - i * std::uint64_t{blockBytes}, blockBytes);
    crc = crc32_combine(crc, crcs[i], static_cast<z_off_t>(length));
  }
  out.crc32 = static_cast<std::uint32_t>(crc);
  return true;
}

std::int32_t packEntries(const std::string& archivePath, const std::vector<MemoryEntry>& entries) {
  if (entries.size() > PACKWELL_MAX_ENTRIES) return PACKWELL_ERR_LIMIT;
  std::set<std::string_view> names;
  std::uint64_t total = 0;
  for (const MemoryEntry& entry : entries) {
    if (!nameIsSafe(entry.name) || !names.insert(entry.name).second) return PACKWELL_ERR_UNSAFE_ENTRY;
    for (const ByteRange& range : entry.ranges) {
      if (range.data == nullptr && range.length != 0) return PACKWELL_ERR_SOURCE;
      total += range.length;
      if (total > PACKWELL_MAX_TOTAL_BYTES) return PACKWELL_ERR_LIMIT;
    }
  }

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = archivePath + ".part-" + randomSuffix();
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return PACKWELL_ERR_TARGET;  // errno says why

  errno = 0;
  std::int32_t status = writeArchive(fd, entries);
  int reason = status == PACKWELL_OK ? 0 : errno;
  // Flushed before the rename so that the name never points at a half file,
  // not even after a crash.
  if (status == PACKWELL_OK && ::fsync(fd) != 0) {
    status = PACKWELL_ERR_TARGET;
    reason = errno;
  }
  if (::close(fd) != 0 && status == PACKWELL_OK) {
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
