#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "components/archive/packwell.h"

// Loads the archive component libPackwell.so by file name at run time and
// calls its exports with correctly filled blocks. A missing library or export
// is an answer, never a crash.

/// What `PackwellLibrary::load` found.
enum class PackwellLoadStatus {
  kLoaded,          // the library and all three exports
  kLibraryMissing,  // no loadable library in the program folder or on the search path
  kExportMissing,   // the library loaded, but at least one export is absent
};

/// The outcome of a load, with the reasons for a log.
struct PackwellLoadResult {
  PackwellLoadStatus status = PackwellLoadStatus::kLibraryMissing;
  /// Export names that were not found (kExportMissing only).
  std::vector<std::string> missingExports;
  /// The loader's error texts, one per failed attempt; empty when loaded.
  std::string message;
};

/// Why unpacking answered `status`, in the words of a command line's error
/// ("it is not a ZIP archive, or it is truncated or damaged").
std::string PackwellUnpackReason(std::int32_t status);

/// One loaded copy of the archive component. Not copyable; the library is
/// released by `unload` or the destructor.
class PackwellLibrary {
 public:
  /// The file name looked for.
  static constexpr const char* kFileName = "libPackwell.so";

  PackwellLibrary() = default;
  ~PackwellLibrary();
  PackwellLibrary(const PackwellLibrary&) = delete;
  PackwellLibrary& operator=(const PackwellLibrary&) = delete;

  /// Loads `fileName` from `programFolder` first, then by name on the
  /// loader's search path (a file in the program folder that fails to load
  /// falls through to the search path). Looks every export up once. Releases
  /// whatever was loaded before. With kExportMissing the library stays
  /// loaded and the wrappers whose exports exist still work.
  PackwellLoadResult load(const std::filesystem::path& programFolder, const std::string& fileName = kFileName);
  /// Releases the library; the wrappers then answer PACKWELL_ERR_UNAVAILABLE.
  void unload();

  /// Whether the initialisation and packing exports are there.
  bool canPack() const { return init_ != nullptr && add_ != nullptr; }
  /// Whether the export that packs from memory (AddEntriesEx) is there too.
  bool canPackEntries() const { return canPack() && addEntries_ != nullptr; }
  /// Whether the initialisation and unpacking exports are there.
  bool canUnpack() const { return init_ != nullptr && extract_ != nullptr; }
  /// The file the library was loaded from; empty when nothing is loaded.
  const std::string& loadedPath() const { return loadedPath_; }

  /// "ArkoDllInitEx2" with a zeroed block of the right size.
  std::int32_t init() const;
  /// "AddEx": packs `sourceFolder` into the archive file `archive`.
  std::int32_t add(const std::filesystem::path& archive, const std::filesystem::path& sourceFolder) const;
  /// "AddEntriesEx": packs the entries (bytes in memory, read during the
  /// call only) into the archive file `archive`.
  std::int32_t addEntries(const std::filesystem::path& archive, const std::vector<PackwellMemoryEntry>& entries) const;
  /// "ExtractEx": unpacks `archive` into `targetFolder`, every entry or
  /// only those `mask` names ("a.xml;b.bmp").
  std::int32_t extract(const std::filesystem::path& archive, const std::filesystem::path& targetFolder,
                       const char* mask = "*.*") const;

 private:
  void* handle_ = nullptr;
  std::string loadedPath_;
  PackwellInitFunction init_ = nullptr;
  PackwellAddFunction add_ = nullptr;
  PackwellExtractFunction extract_ = nullptr;
  PackwellAddEntriesFunction addEntries_ = nullptr;
};
