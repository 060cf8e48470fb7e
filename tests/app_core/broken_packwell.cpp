// A stand-in for the archive component whose AddEx and AddEntriesEx go
// wrong in the way BROKEN_PACKWELL_MODE names, for source folders that hold
// the file BROKEN_PACKWELL_BREAKS, or entry lists that hold an entry of that
// name (every archive when it is empty):
//   0  writes nothing and reports success
//   1  writes bytes that are no archive
//   2  writes a whole ZIP archive without a single entry
//   3  packs with the real component, then cuts the archive to half its size
//   4  packs with the real component through AddEx only, and has no
//      AddEntriesEx: a component of the three exports every caller knows
// Other folders are packed, and every archive is unpacked, by the real
// component at REAL_PACKWELL.

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "components/archive/packwell.h"

namespace {

template <typename Function>
Function realExport(const char* name) {
  static void* const handle = ::dlopen(REAL_PACKWELL, RTLD_NOW | RTLD_LOCAL);
  return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

bool breaksFolder(const char* folder) {
  const std::string marker = BROKEN_PACKWELL_BREAKS;
  std::error_code ec;
  return marker.empty() || std::filesystem::exists(std::filesystem::path(folder) / marker, ec);
}

void writeFile(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Does what the mode says in place of packing to `archive`; `pack` packs
// with the real component.
template <typename Pack>
int32_t breakArchive(const char* archive, Pack pack) {
  switch (BROKEN_PACKWELL_MODE) {
    case 0:
      return PACKWELL_OK;
    case 1:
      writeFile(archive, "this is not an archive, only some bytes in its place\n");
      return PACKWELL_OK;
    case 2:
      // The end record alone: signature, then zero counts, sizes and offset.
      writeFile(archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
      return PACKWELL_OK;
    default: {
      const int32_t status = pack();
      std::error_code ec;
      const auto size = std::filesystem::file_size(archive, ec);
      if (!ec) std::filesystem::resize_file(archive, size / 2, ec);
      return status;
    }
  }
}

}  // namespace

extern "C" {

PACKWELL_API int32_t ArkoDllInitEx2(const PackwellInitBlock* block) {
  return block && block->size == sizeof(PackwellInitBlock) ? PACKWELL_OK : PACKWELL_ERR_BLOCK;
}

PACKWELL_API int32_t AddEx(const PackwellAddBlock* block) {
  if (!block || block->size != sizeof(PackwellAddBlock) || !block->archivePath || !block->sourceFolder)
    return PACKWELL_ERR_BLOCK;
  const auto add = realExport<PackwellAddFunction>("AddEx");
  if (!add) return PACKWELL_ERR_INTERNAL;
  if (BROKEN_PACKWELL_MODE == 4 || !breaksFolder(block->sourceFolder)) return add(block);
  return breakArchive(block->archivePath, [&] { return add(block); });
}

#if BROKEN_PACKWELL_MODE != 4
PACKWELL_API int32_t AddEntriesEx(const PackwellAddEntriesBlock* block) {
  if (!block || block->size != sizeof(PackwellAddEntriesBlock) || !block->archivePath) return PACKWELL_ERR_BLOCK;
  const auto add = realExport<PackwellAddEntriesFunction>("AddEntriesEx");
  if (!add) return PACKWELL_ERR_INTERNAL;
  const std::string marker = BROKEN_PACKWELL_BREAKS;
  bool breaks = marker.empty();
  for (uint32_t i = 0; i < block->entryCount; ++i) breaks = breaks || marker == block->entries[i].name;
  if (!breaks) return add(block);
  return breakArchive(block->archivePath, [&] { return add(block); });
}
#endif

PACKWELL_API int32_t ExtractEx(const PackwellExtractBlock* block) {
  const auto extract = realExport<PackwellExtractFunction>("ExtractEx");
  return extract ? extract(block) : PACKWELL_ERR_INTERNAL;
}

}  // extern "C"
