// A stand-in for the archive component whose AddEx goes wrong in the way
// BROKEN_PACKWELL_MODE names, for source folders that hold the file
// BROKEN_PACKWELL_BREAKS (every folder when it is empty):
//   0  writes nothing and reports success
//   1  writes bytes that are no archive
//   2  writes a whole ZIP archive without a single entry
//   3  packs with the real component, then cuts the archive to half its size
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
  if (!breaksFolder(block->sourceFolder)) return add(block);
  switch (BROKEN_PACKWELL_MODE) {
    case 0:
      return PACKWELL_OK;
    case 1:
      writeFile(block->archivePath, "this is not an archive, only some bytes in its place\n");
      return PACKWELL_OK;
    case 2:
      // The end record alone: signature, then zero counts, sizes and offset.
      writeFile(block->archivePath, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
      return PACKWELL_OK;
    default: {
      const int32_t status = add(block);
      std::error_code ec;
      const auto size = std::filesystem::file_size(block->archivePath, ec);
      if (!ec) std::filesystem::resize_file(block->archivePath, size / 2, ec);
      return status;
    }
  }
}

PACKWELL_API int32_t ExtractEx(const PackwellExtractBlock* block) {
  const auto extract = realExport<PackwellExtractFunction>("ExtractEx");
  return extract ? extract(block) : PACKWELL_ERR_INTERNAL;
}

}  // extern "C"
