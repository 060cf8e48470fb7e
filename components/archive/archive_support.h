#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <memory>
#include <string>
#include <string_view>

// Small pieces shared by packing and unpacking: ownership of libarchive
// handles, the per-call UTF-8 character type and unique temporary names.

namespace packwell {

struct ArchiveReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct ArchiveWriteDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct ArchiveEntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

/// Owns a reading handle (archive_read_new).
using ArchiveReader = std::unique_ptr<archive, ArchiveReadDeleter>;
/// Owns a writing handle (archive_write_new or archive_write_disk_new).
using ArchiveWriter = std::unique_ptr<archive, ArchiveWriteDeleter>;
/// Owns an entry (archive_entry_new).
using ArchiveEntry = std::unique_ptr<archive_entry, ArchiveEntryDeleter>;

/// Switches the calling thread's character type to UTF-8 for the guard's
/// lifetime. libarchive converts entry names through the current locale; in
/// the "C" locale names outside ASCII would be lost, while native paths here
/// are UTF-8 whatever the process locale says. When no UTF-8 locale exists
/// the thread keeps its own, and non-ASCII names may then be refused.
class Utf8ThreadLocale {
 public:
  Utf8ThreadLocale();
  ~Utf8ThreadLocale();
  Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
  Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

 private:
  locale_t utf8_ = static_cast<locale_t>(0);
  locale_t previous_ = static_cast<locale_t>(0);
};

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or
/// code points past U+10FFFF). libarchive's ZIP writer dereferences a null
/// name when handed one that is not, so names are checked before.
bool isValidUtf8(std::string_view text);

/// Sixteen random hexadecimal digits for a temporary file name.
std::string randomSuffix();

}  // namespace packwell
