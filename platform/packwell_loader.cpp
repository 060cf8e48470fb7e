#include "platform/packwell_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <mutex>
#include <system_error>

namespace {

// Loads and releases go one at a time: the loader's own lock is invisible to
// the thread checker, and the link map read after a load (dlinfo) is written
// by other threads' loads. Parallel saves load once each, so this costs
// nothing that shows.
std::mutex& loaderMutex() {
  static std::mutex mutex;
  return mutex;
}

// dlerror hands out its text once and then resets, so this has to run right after the failing call
// and only once per failure.
std::string lastLoaderError() {
  const char* text = dlerror();
  return text != nullptr ? std::string(text) : std::string("unknown loader error");
}

void appendMessage(std::string& message, const std::string& line) {
  if (!message.empty()) message += '\n';
  message += line;
}

}  // namespace

PackwellLibrary::~PackwellLibrary() { unload(); }

void PackwellLibrary::unload() {
  init_ = nullptr;
  add_ = nullptr;
  extract_ = nullptr;
  addEntries_ = nullptr;
  loadedPath_.clear();
  if (handle_ != nullptr) {
    const std::lock_guard<std::mutex> lock(loaderMutex());
    dlclose(handle_);
  }
  handle_ = nullptr;
}

PackwellLoadResult PackwellLibrary::load(const std::filesystem::path& programFolder, const std::string& fileName) {
  unload();
  const std::lock_guard<std::mutex> lock(loaderMutex());
  PackwellLoadResult result;

  std::error_code ec;
  const std::filesystem::path besideProgram = programFolder / fileName;
  if (!programFolder.empty() && std::filesystem::exists(besideProgram, ec)) {
    handle_ = dlopen(besideProgram.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) appendMessage(result.message, lastLoaderError());
    else loadedPath_ = besideProgram.string();
  }
  // A bare name makes the loader search its own path list.
  if (handle_ == nullptr) {
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      appendMessage(result.message, lastLoaderError());
      result.status = PackwellLoadStatus::kLibraryMissing;
      return result;
    }
  }

  // Only a library found on the search path needs the loader's word for where
  // it lies. Its link map is written by whichever thread opened the library
  // first, under the loader's own lock, so it is read only when needed.
  const link_map* map = nullptr;
  if (loadedPath_.empty() && dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
    loadedPath_ = map->l_name;
  }

  auto lookUp = [this, &result](const char* name) -> void* {
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr) result.missingExports.emplace_back(name);
    return symbol;
  };
  init_ = reinterpret_cast<PackwellInitFunction>(lookUp("ArkoDllInitEx2"));
  add_ = reinterpret_cast<PackwellAddFunction>(lookUp("AddEx"));
  extract_ = reinterpret_cast<PackwellExtractFunction>(lookUp("ExtractEx"));
  // The further export is optional: without it the callers pack folders.
  addEntries_ = reinterpret_cast<PackwellAddEntriesFunction>(dlsym(handle_, "AddEntriesEx"));
  result.status = result.missingExports.empty() ? PackwellLoadStatus::kLoaded : PackwellLoadStatus::kExportMissing;
  result.message.clear();
  return result;
}

std::int32_t PackwellLibrary::init() const {
  if (init_ == nullptr) return PACKWELL_ERR_UNAVAILABLE;
  PackwellInitBlock block{};
  block.size = sizeof block;
  return init_(&block);
}

std::int32_t PackwellLibrary::add(const std::filesystem::path& archive,
                                  const std::filesystem::path& sourceFolder) const {
  if (add_ == nullptr) return PACKWELL_ERR_UNAVAILABLE;
  PackwellAddBlock block{};
  block.size = sizeof block;
  block.archivePath = archive.c_str();
  block.sourceFolder = sourceFolder.c_str();
  block.extra = "";
  return add_(&block);
}

std::int32_t PackwellLibrary::addEntries(const std::filesystem::path& archive,
                                         const std::vector<PackwellMemoryEntry>& entries) const {
  if (addEntries_ == nullptr) return PACKWELL_ERR_UNAVAILABLE;
  PackwellAddEntriesBlock block{};
  block.size = sizeof block;
  block.archivePath = archive.c_str();
  block.entries = entries.data();
  block.entryCount = static_cast<std::uint32_t>(entries.size());
  return addEntries_(&block);
}

std::int32_t PackwellLibrary::extract(const std::filesystem::path& archive, const std::filesystem::path& targetFolder,
                                      const char* mask) const {
  if (extract_ == nullptr) return PACKWELL_ERR_UNAVAILABLE;
  PackwellExtractBlock block{};
  block.size = sizeof block;
  block.archivePath = archive.c_str();
  block.targetFolder = targetFolder.c_str();
  block.mask = mask;
  block.extra = "";
  return extract_(&block);
}

std::string PackwellUnpackReason(std::int32_t status) {
  switch (status) {
    case PACKWELL_ERR_ARCHIVE:
      return "it is not a ZIP archive, or it is truncated or damaged";
    case PACKWELL_ERR_UNSAFE_ENTRY:
      return "it holds an entry that may not be unpacked (an absolute path, \"..\", a link or a device)";
    case PACKWELL_ERR_LIMIT:
      return "it holds more entries or bytes than the archive component unpacks";
    case PACKWELL_ERR_TARGET:
      return "the temporary folder cannot be written";
    case PACKWELL_ERR_PATH:
      return "its path is too long for the archive component";
    case PACKWELL_ERR_UNAVAILABLE:
      return "the archive component (libPackwell.so) is missing";
    default:
      return "the archive component failed with status " + std::to_string(status);
  }
}
