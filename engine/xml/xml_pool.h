#pragma once

#include <atomic>
#include <cstddef>

// Fixed-size block pool behind the operator new/delete of the tree's elements
// and attributes. A layout set is hundreds of thousands of small objects that
// are all made and all freed together; taking them from large chunks keeps the
// general allocator from building up (and later coalescing) as many chunks.
//
// Memory is kept for reuse and never returned: a layout set is read again for
// every skin, so the next read finds its blocks ready. The chunks stay linked
// from the pool, so leak checkers see them as reachable.

/// A pool of blocks of one size carved from large chunks. Safe to use from
/// several threads: the parse settings and the writer's nesting counter are
/// per thread, so trees are built, written and freed on several threads at
/// once (the command line's jobs), and a block may be freed on another thread
/// than the one it came from. Each thread keeps its own list of freed blocks
/// and its own stretch of a chunk to carve from, so that the common call
/// takes no lock (a locked instruction per element drains the store buffer
/// and cost a quarter of a parse); the lists meet in the pool, under its
/// lock, only in whole lists. A thread's blocks go back to the pool when it
/// ends. Constant-initialised and never gives its chunks back, so that
/// objects freed during static destruction still find it: give it static
/// storage.
class XmlBlockPool {
 public:
  /// Bytes of every chunk the pool takes from the general allocator: large
  /// enough that the allocator maps it apart from its heap, so that the kept
  /// chunks do not leave the heap in fragments between the tree's strings.
  static constexpr std::size_t kChunkBytes = 1024 * 1024;

  /// A pool of blocks at least `blockSize` bytes, aligned to `alignment` (a
  /// power of two no greater than the general allocator's). A block always
  /// has room for the free-list link.
  constexpr XmlBlockPool(std::size_t blockSize, std::size_t alignment)
      : blockSize_(roundUp(blockSize < sizeof(void*) ? sizeof(void*) : blockSize,
                           alignment < alignof(void*) ? alignof(void*) : alignment)) {}
  XmlBlockPool(const XmlBlockPool&) = delete;
  XmlBlockPool& operator=(const XmlBlockPool&) = delete;

  /// One block; throws std::bad_alloc, as operator new does, when no chunk
  /// can be had.
  void* allocate();
  /// Returns `block` (from this pool's allocate) for reuse; null is ignored.
  void release(void* block) noexcept;

  /// Size of each block after rounding.
  std::size_t blockSize() const { return blockSize_; }
  /// Chunks taken so far (they are never given back).
  std::size_t chunkCount() const;

  struct FreeBlock {
    FreeBlock* next;
  };
  /// A list of free blocks with its last block, so that whole lists are
  /// joined without walking them.
  struct FreeList {
    FreeBlock* head = nullptr;
    FreeBlock* tail = nullptr;
    std::size_t count = 0;
  };
  /// Untouched rest of a chunk, carved one block at a time.
  struct Carve {
    std::byte* next = nullptr;
    std::byte* end = nullptr;
  };

  // The pool's side of the per-thread lists (xml_pool.cpp); public only for
  // the thread caches there.
  /// Joins `list` to the pool's free list and empties it.
  void giveBack(FreeList& list) noexcept;
  /// Moves the pool's whole free list into the empty `list`; false when the
  /// pool holds no free block.
  bool takeFreeList(FreeList& list) noexcept;
  /// A fresh stretch of chunk: the pool's own rest, or a new chunk.
  Carve takeCarve();
  /// Gives back the rest of a thread's stretch as free blocks.
  void giveBackCarve(Carve& carve) noexcept;

 private:
  // Header at the start of every chunk; the blocks follow it.
  struct Chunk {
    Chunk* next;
  };

  static constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }
  // Blocks start this far into a chunk, past the header, at an offset that
  // suits every alignment the pool accepts.
  static constexpr std::size_t kFirstBlock = alignof(std::max_align_t);
  static_assert(sizeof(Chunk) <= kFirstBlock);

  void lock() const noexcept;
  void unlock() const noexcept;
  /// Makes carve_ hold a block, from a new chunk if need be; false when no
  /// chunk can be had. Called under the lock.
  bool refillLocked() noexcept;
  void* allocateLocked();
  void releaseLocked(void* block) noexcept;

  std::size_t blockSize_;
  mutable std::atomic_flag busy_;  // clear: unlocked
  FreeList free_;                  // blocks given back, under the lock
  // Blocks in free_, readable without the lock: a thread whose own list is
  // empty looks here before it takes the lock for nothing.
  std::atomic<std::size_t> freeCount_{0};
  Chunk* chunks_ = nullptr;  // every chunk, newest first
  Carve carve_;              // untouched rest of the newest chunk
  std::size_t chunkCount_ = 0;
  // Where the threads keep this pool's blocks (xml_pool.cpp); 0 until the
  // first call numbers it.
  std::atomic<std::size_t> cacheSlot_{0};
};
