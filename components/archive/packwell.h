#ifndef PACKWELL_H
#define PACKWELL_H

/*
 * The archive component libPackwell.so: packs a folder, or files held in
 * memory, into a ZIP archive and unpacks one again. Loaded by file name at
 * run time; its C exports take one block each. Every block starts with a 32-bit size word that must equal
 * sizeof the block as declared here (pointer fields are pointer-sized, so the
 * sizes differ between 32- and 64-bit builds); any other size is refused
 * before another field is read.
 *
 * Paths are the native 8-bit path bytes (UTF-8 here), NUL-terminated within
 * PACKWELL_MAX_PATH bytes; a longer or unterminated path is refused and never
 * read past that limit.
 *
 * The component keeps no state between calls and is not thread-safe beyond
 * that: each call switches the calling thread's character type to UTF-8 for
 * its own duration only.
 */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(PACKWELL_BUILDING_COMPONENT)
#define PACKWELL_API __attribute__((visibility("default")))
#else
#define PACKWELL_API
#endif

/** Status of every call: 0 success, anything else a failure. */
enum PackwellStatus {
  PACKWELL_OK = 0,
  /** Null block, a size word other than this component's block size, or a
   *  field the component does not support set (reserved words non-zero,
   *  the extra string non-empty). */
  PACKWELL_ERR_BLOCK = 1,
  /** A path is null, empty or not NUL-terminated within PACKWELL_MAX_PATH. */
  PACKWELL_ERR_PATH = 2,
  /** Unpacking: a file mask other than "*.*" or "*" (both mean every entry)
   *  or a list of exact entry names separated by ";" (no wildcard, none
   *  empty). */
  PACKWELL_ERR_MASK = 3,
  /** Packing: the source folder is missing, not a folder or unreadable, or
   *  holds something other than files and folders (a link to a folder, a
   *  dangling link, a device, pipe or socket) or a name that is not UTF-8,
   *  or a file changed size while it was read. No archive is written. */
  PACKWELL_ERR_SOURCE = 4,
  /** Packing: the archive file cannot be written or moved into place.
   *  Unpacking: the target folder cannot be created or written into,
   *  including a path that would pass through a link already in the target. */
  PACKWELL_ERR_TARGET = 5,
  /** Unpacking: the archive is missing, not a ZIP archive, truncated or
   *  damaged, encrypted, or an entry's data is longer than its header says. */
  PACKWELL_ERR_ARCHIVE = 6,
  /** Unpacking: an entry is refused: absolute path, a ".." component, an
   *  empty name, a name longer than PACKWELL_MAX_ENTRY_NAME, a symbolic or
   *  hard link, a device or any type other than a file or folder. Packing:
   *  a name longer than PACKWELL_MAX_ENTRY_NAME. */
  PACKWELL_ERR_UNSAFE_ENTRY = 7,
  /** More than PACKWELL_MAX_ENTRIES entries or more than
   *  PACKWELL_MAX_TOTAL_BYTES unpacked bytes (declared or actually read);
   *  packing refuses the same so it never writes what unpacking refuses. */
  PACKWELL_ERR_LIMIT = 8,
  /** Out of memory or an unexpected failure of the archive library. */
  PACKWELL_ERR_INTERNAL = 9,
  /** Never returned by the component: the loader's answer when the library
   *  or the export a wrapper needs is not loaded. */
  PACKWELL_ERR_UNAVAILABLE = 100
};

/** Longest path accepted, in bytes including the terminating NUL. */
#define PACKWELL_MAX_PATH 4096
/** Longest entry name inside an archive, in bytes. */
#define PACKWELL_MAX_ENTRY_NAME 1024
/** Most entries (files and folders) in one archive. */
#define PACKWELL_MAX_ENTRIES 4096
/** Most unpacked bytes of all entries of one archive together (1 GiB). */
#define PACKWELL_MAX_TOTAL_BYTES (UINT64_C(1) << 30)

/** Initialisation block: the size word and twelve reserved words, which must
 *  be zero (the 52-byte block of the first interface; no pointer in it). */
typedef struct PackwellInitBlock {
  uint32_t size;
  uint32_t reserved[12];
} PackwellInitBlock;

/** Packing block. `extra` is an 8-bit string that must be null or empty;
 *  `reserved1` and `reserved2` must be zero. */
typedef struct PackwellAddBlock {
  uint32_t size;
  const char* archivePath;
  const char* sourceFolder;
  const char* extra;
  uint32_t reserved1;
  uint32_t reserved2;
} PackwellAddBlock;

/** Unpacking block. `mask` selects the entries: "*.*" or "*" means all of
 *  them; "a.xml;sub/b.bmp" only those exact names (every header is still
 *  checked, the others are read past and not written). `extra` must be null or empty, `reserved`
 *  zero. */
typedef struct PackwellExtractBlock {
  uint32_t size;
  const char* archivePath;
  const char* targetFolder;
  const char* mask;
  const char* extra;
  uint32_t reserved;
} PackwellExtractBlock;

/** One run of bytes in the caller's memory. */
typedef struct PackwellBytes {
  const void* data;
  uint64_t length;
} PackwellBytes;

/** One file of an archive packed from memory: its name inside the archive
 *  (UTF-8, "/" between folders, NUL-terminated within
 *  PACKWELL_MAX_ENTRY_NAME + 1 bytes) and its bytes, the `pieceCount` runs
 *  of `pieces` one after the other (a BMP's header, then its pixel rows).
 *  `reserved` must be zero. */
typedef struct PackwellMemoryEntry {
  const char* name;
  const PackwellBytes* pieces;
  uint32_t pieceCount;
  uint32_t reserved;
} PackwellMemoryEntry;

/** Packing block of AddEntriesEx: `entryCount` entries at `entries`.
 *  `reserved` must be zero. */
typedef struct PackwellAddEntriesBlock {
  uint32_t size;
  const char* archivePath;
  const PackwellMemoryEntry* entries;
  uint32_t entryCount;
  uint32_t reserved;
} PackwellAddEntriesBlock;

/** Checks the initialisation block. Holds no state: the packing and
 *  unpacking calls work with or without it; it is kept so that callers keep
 *  their call order. */
PACKWELL_API int32_t ArkoDllInitEx2(const PackwellInitBlock* block);

/** Packs every file and folder under `sourceFolder` (names relative to it,
 *  folders first then their contents, in byte order) into a new ZIP archive
 *  at `archivePath`, replacing a file there. A symbolic link to a file is
 *  packed as that file. Each file is stored or deflated (the two ZIP methods
 *  every reader knows) by how well samples of it deflate, so a photo's large
 *  BMP of noise is stored in a fraction of deflating's time. Atomic: the
 *  archive is written to a temporary file beside the target and renamed, so a
 *  failure leaves no half archive and an existing file at the path
 *  unchanged. When the archive cannot be written (PACKWELL_ERR_TARGET),
 *  errno holds the system's reason on return (ENOSPC, EROFS, EACCES, ...). */
PACKWELL_API int32_t AddEx(const PackwellAddBlock* block);

/** Unpacks the ZIP archive at `archivePath` into `targetFolder`, creating it
 *  (and missing parents) when needed and replacing files of the same names.
 *  Every entry header is checked before anything is written, so a refused
 *  name, type, count or declared size writes nothing at all. Failures found
 *  only while reading data (damage, data longer than declared) stop the call:
 *  entries before the offending one stay, the offending one leaves nothing
 *  (each file is written to a temporary name and renamed when complete), and
 *  an existing file of its name stays unchanged. Never writes outside the
 *  target folder. */
PACKWELL_API int32_t ExtractEx(const PackwellExtractBlock* block);

/** Packs files held in the caller's memory into a new ZIP archive at
 *  `archivePath`, in the order given, as AddEx packs files of a folder: each
 *  stored or deflated by how well samples of it deflate, the archive written
 *  to a temporary file beside the target, synced and renamed, errno holding
 *  the system's reason of PACKWELL_ERR_TARGET. The bytes go from memory to
 *  the archive once, with their CRC-32 taken on the way; a large entry that
 *  deflates is deflated in independent blocks on several threads (up to
 *  eight, joined into one deflate stream). The memory is only read, and only
 *  during the call. Names are refused (PACKWELL_ERR_UNSAFE_ENTRY) where
 *  unpacking would refuse them, and when one is given twice; the limits of
 *  entries and bytes are those of unpacking (PACKWELL_ERR_LIMIT). A further
 *  export beside the three every caller knows: a caller that does not
 *  find it packs a folder with AddEx. Safe to call from several threads at
 *  once for different archives. */
PACKWELL_API int32_t AddEntriesEx(const PackwellAddEntriesBlock* block);

/** Function types of the exports, for callers that load the library. */
typedef int32_t (*PackwellInitFunction)(const PackwellInitBlock*);
typedef int32_t (*PackwellAddFunction)(const PackwellAddBlock*);
typedef int32_t (*PackwellExtractFunction)(const PackwellExtractBlock*);
typedef int32_t (*PackwellAddEntriesFunction)(const PackwellAddEntriesBlock*);

#ifdef __cplusplus
}
#endif

#endif /* PACKWELL_H */
