/*
 * Writes ZIP archives into strings and reads their central directory back. The writer makes one
 * pass over the members, growing the local part and the directory side by side, then joins them
 * and adds the end record. The reader goes the other way, from the end record to the directory,
 * and does not look at local headers or member data. Both rest on the same little-endian helpers,
 * and no state is kept between calls.
 */
#include "zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace archive_testing {
namespace {

// Low byte first, and only the low 16 bits are written. Through put32, 0x04034b50 comes out as the
// bytes 50 4b 03 04.
void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

// The casts to unsigned char keep a byte such as 0x88 from being sign-extended where char is
// signed. at() throws std::out_of_range instead of reading past the end.
std::uint32_t get16(const std::string& in, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(in.at(at))) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(in.at(at + 1))) << 8;
}

std::uint32_t get32(const std::string& in, std::size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }

}  // namespace

std::string rawDeflate(const std::string& data, int level) {
  z_stream stream{};
  // Negative window bits give raw deflate, without the zlib header and checksum, which a ZIP
  // member must not carry.
  if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  // deflateBound needs the initialised stream; its bound leaves room for a single Z_FINISH call to
  // complete.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  // Released before the result is checked, so the throw does not leak zlib's state; total_out
  // stays readable afterwards.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(stream.total_out);
  return out;
}

std::string buildZip(const std::vector<ZipMember>& members) {
  constexpr std::uint32_t kUtf8Names = 0x0800;
  constexpr std::uint32_t kDosDate = (30u << 9) | (1u << 5) | 1u;  // 2010-01-01
  std::string body;
  std::string directory;
  for (const ZipMember& member : members) {
    const std::string stored = member.deflate ? rawDeflate(member.data, Z_BEST_COMPRESSION) : member.data;
    // The checksum covers the uncompressed data, even when declaredSize gives a false size.
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(member.data.data()), static_cast<uInt>(member.data.size())));
    const std::uint32_t size = member.declaredSize.value_or(static_cast<std::uint32_t>(member.data.size()));
    const std::uint32_t method = member.deflate ? 8 : 0;
    // Taken before this member's header is appended, so it points at the header's first byte.
    const auto offset = static_cast<std::uint32_t>(body.size());

    put32(body, 0x04034b50);
    put16(body, 20);
    put16(body, kUtf8Names);
    put16(body, method);
    put16(body, 0);
    put16(body, kDosDate);
    put32(body, crc);
    put32(body, static_cast<std::uint32_t>(stored.size()));
    put32(body, size);
    put16(body, static_cast<std::uint32_t>(member.name.size()));
    put16(body, 0);
    body += member.name;
    body += stored;

    put32(directory, 0x02014b50);
    put16(directory, (3u << 8) | 20u);  // made on Unix: the mode bits count
    put16(directory, 20);
    put16(directory, kUtf8Names);
    put16(directory, method);
    put16(directory, 0);
    put16(directory, kDosDate);
    put32(directory, crc);
    put32(directory, static_cast<std::uint32_t>(stored.size()));
    put32(directory, size);
    put16(directory, static_cast<std::uint32_t>(member.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    // The mode goes in the upper half: 0100644 is 0x81a4 and is stored as 0x81a40000.
    put32(directory, member.mode << 16);
    put32(directory, offset);
    directory += member.name;
  }
  std::string out = body + directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  // The directory directly follows the local part, so that part's length is the directory's
  // offset.
  put32(out, static_cast<std::uint32_t>(body.size()));
  put16(out, 0);
  return out;
}

std::vector<ZipListing> listZip(const std::string& archive) {
  constexpr std::size_t kEndRecord = 22;
  constexpr std::size_t kDirectoryHeader = 46;
  // The length is tested first, since the unsigned subtraction would wrap on a shorter string.
  if (archive.size() < kEndRecord || get32(archive, archive.size() - kEndRecord) != 0x06054b50) {
    throw std::runtime_error("no end record right at the end");
  }
  const std::size_t end = archive.size() - kEndRecord;
  const std::uint32_t count = get16(archive, end + 10);
  std::size_t at = get32(archive, end + 16);
  std::vector<ZipListing> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (get32(archive, at) != 0x02014b50) throw std::runtime_error("no central directory header");
    const std::uint32_t nameLength = get16(archive, at + 28);
    ZipListing entry;
    entry.method = get16(archive, at + 10);
    entry.compressedSize = get32(archive, at + 20);
    entry.size = get32(archive, at + 24);
    entry.name = archive.substr(at + kDirectoryHeader, nameLength);
    out.push_back(entry);
    // Extra field and comment are skipped too: a 5-byte name with neither moves on by 51 bytes.
    at += kDirectoryHeader + nameLength + get16(archive, at + 30) + get16(archive, at + 32);
  }
  return out;
}

}  // namespace archive_testing
