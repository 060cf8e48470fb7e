// The three C exports: each checks its block, then hands the paths on.
#include "components/archive/packwell.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "components/archive/archive_support.h"
#include "components/archive/pack_entries.h"
#include "components/archive/pack_folder.h"
#include "components/archive/unpack_archive.h"

namespace {

// The size word is read alone first: only a caller whose block has the right
// size gets any further field read.
template <typename Block>
bool sizeMatches(const Block* block) {
  return block != nullptr && block->size == sizeof(Block);
}

// A path must be terminated within the limit; nothing past it is read.
bool copyPath(const char* path, std::string& out) {
  if (path == nullptr) return false;
  const void* end = std::memchr(path, '\0', PACKWELL_MAX_PATH);
  if (end == nullptr || end == path) return false;
  out.assign(path, static_cast<const char*>(end));
  return true;
}

// The extra string every caller passes is empty; anything else
// asks for something this component does not do.
bool extraIsEmpty(const char* extra) { return extra == nullptr || extra[0] == '\0'; }

// The entries a mask selects: "*.*" and "*" every one (an empty list), else
// exact entry names separated by ";". False for anything else.
bool selectedEntries(const char* mask, std::vector<std::string>& names) {
  names.clear();
  if (mask == nullptr || std::memchr(mask, '\0', PACKWELL_MAX_PATH) == nullptr) return false;
  const std::string text(mask);
  if (text == "*.*" || text == "*") return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(';', start);
    const std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
    names.push_back(name);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

template <typename Work>
std::int32_t guarded(Work work) {
  try {
    std::int32_t status = PACKWELL_OK;
    int reason = 0;
    {
      packwell::Utf8ThreadLocale utf8;
      status = work();
      reason = errno;
    }
    // The system's reason of a failure outlives the locale's restoring.
    errno = reason;
    return status;
  } catch (const std::bad_alloc&) {
    return PACKWELL_ERR_INTERNAL;
  } catch (...) {
    return PACKWELL_ERR_INTERNAL;
  }
}

}  // namespace

static_assert(sizeof(PackwellInitBlock) == 52, "the initialisation block keeps its 52 bytes");

extern "C" PACKWELL_API int32_t ArkoDllInitEx2(const PackwellInitBlock* block) {
  if (!sizeMatches(block)) return PACKWELL_ERR_BLOCK;
  for (const std::uint32_t word : block->reserved) {
    if (word != 0) return PACKWELL_ERR_BLOCK;
  }
  return PACKWELL_OK;
}

extern "C" PACKWELL_API int32_t AddEx(const PackwellAddBlock* block) {
  if (!sizeMatches(block)) return PACKWELL_ERR_BLOCK;
  if (!extraIsEmpty(block->extra) || block->reserved1 != 0 || block->reserved2 != 0) return PACKWELL_ERR_BLOCK;
  return guarded([block]() -> std::int32_t {
    std::string archivePath;
    std::string sourceFolder;
    if (!copyPath(block->archivePath, archivePath) || !copyPath(block->sourceFolder, sourceFolder)) {
      return PACKWELL_ERR_PATH;
    }
    return packwell::packFolder(archivePath, sourceFolder);
  });
}

extern "C" PACKWELL_API int32_t ExtractEx(const PackwellExtractBlock* block) {
  if (!sizeMatches(block)) return PACKWELL_ERR_BLOCK;
  if (!extraIsEmpty(block->extra) || block->reserved != 0) return PACKWELL_ERR_BLOCK;
  return guarded([block]() -> std::int32_t {
    std::string archivePath;
    std::string targetFolder;
    if (!copyPath(block->archivePath, archivePath) || !copyPath(block->targetFolder, targetFolder)) {
      return PACKWELL_ERR_PATH;
    }
    std::vector<std::string> only;
    if (!selectedEntries(block->mask, only)) return PACKWELL_ERR_MASK;
    return packwell::unpackArchive(archivePath, targetFolder, only);
  });
}

extern "C" PACKWELL_API int32_t AddEntriesEx(const PackwellAddEntriesBlock* block) {
  if (!sizeMatches(block) || block->reserved != 0) return PACKWELL_ERR_BLOCK;
  if (block->entryCount > PACKWELL_MAX_ENTRIES) return PACKWELL_ERR_LIMIT;
  if (block->entryCount > 0 && block->entries == nullptr) return PACKWELL_ERR_BLOCK;
  return guarded([block]() -> std::int32_t {
    std::string archivePath;
    if (!copyPath(block->archivePath, archivePath)) return PACKWELL_ERR_PATH;
    std::vector<packwell::MemoryEntry> entries(block->entryCount);
    for (std::uint32_t i = 0; i < block->entryCount; ++i) {
      const PackwellMemoryEntry& given = block->entries[i];
      if (given.reserved != 0 || (given.pieceCount > 0 && given.pieces == nullptr)) return PACKWELL_ERR_BLOCK;
      if (given.name == nullptr) return PACKWELL_ERR_UNSAFE_ENTRY;
      const void* end = std::memchr(given.name, '\0', PACKWELL_MAX_ENTRY_NAME + 1);
      if (end == nullptr) return PACKWELL_ERR_UNSAFE_ENTRY;
      entries[i].name.assign(given.name, static_cast<const char*>(end));
      for (std::uint32_t k = 0; k < given.pieceCount; ++k) {
        const PackwellBytes& piece = given.pieces[k];
        if (piece.length > PACKWELL_MAX_TOTAL_BYTES) return PACKWELL_ERR_LIMIT;
        entries[i].ranges.push_back(
            {static_cast<const unsigned char*>(piece.data), static_cast<std::size_t>(piece.length)});
      }
    }
    return packwell::packEntries(archivePath, entries);
  });
}
