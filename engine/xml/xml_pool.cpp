#include "engine/xml/xml_pool.h"

#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define SKINPRESS_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKINPRESS_POOL_ASAN 1
#endif
#endif

#ifdef SKINPRESS_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Blocks at rest are poisoned, so that AddressSanitizer still reports a use
// of a freed element or attribute although the memory stays in the pool.
#define POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define POOL_POISON(address, size) ((void)(address), (void)(size))
#define POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace {

// A freed block's link is written while the rest of the block stays poisoned.
void setNext(XmlBlockPool::FreeBlock* block, XmlBlockPool::FreeBlock* next) noexcept {
  POOL_UNPOISON(block, sizeof *block);
  block->next = next;
  POOL_POISON(block, sizeof *block);
}

// Pools a thread caches for: the library has two, the tests a few more. Each
// pool takes a slot number on first use, the same on every thread; a pool
// beyond these takes the lock on every call.
constexpr std::size_t kCacheSlots = 8;
// Freed blocks a thread keeps before its list goes back to the pool, so that
// a thread that only frees (a tree built elsewhere) does not hoard them.
constexpr std::size_t kMaxThreadFree = 4096;

std::atomic<std::size_t> gSlotsTaken{0};

struct CacheSlot {
  XmlBlockPool* pool;  // null until the thread first uses the slot's pool
  XmlBlockPool::FreeList free;
  XmlBlockPool::Carve carve;
};

struct ThreadCache {
  CacheSlot slots[kCacheSlots];
  bool retired;  // the thread is ending: every call takes the lock
};

// Trivially destructible, so that reaching it costs no initialisation check;
// the retirer below gives its blocks back when the thread ends.
constinit thread_local ThreadCache tCache{};

struct CacheRetirer {
  CacheRetirer() = default;
  CacheRetirer(const CacheRetirer&) = delete;
  CacheRetirer& operator=(const CacheRetirer&) = delete;
  ~CacheRetirer() {
    ThreadCache& cache = tCache;
    cache.retired = true;
    for (CacheSlot& slot : cache.slots) {
      if (slot.pool == nullptr) continue;
      slot.pool->giveBack(slot.free);
      slot.pool->giveBackCarve(slot.carve);
      slot.pool = nullptr;
    }
  }
};

/// This thread's slot for the pool whose slot number is `number` (1-based;
/// 0 while it has none), or null when the lock must be taken instead.
CacheSlot* slotFor(XmlBlockPool* pool, std::atomic<std::size_t>& number) noexcept {
  std::size_t n = number.load(std::memory_order_relaxed);
  if (n == 0) {
    std::size_t fresh = gSlotsTaken.fetch_add(1, std::memory_order_relaxed) + 1;
    // Another thread may have numbered the pool meanwhile: keep its number.
    if (!number.compare_exchange_strong(n, fresh, std::memory_order_relaxed)) fresh = n;
    n = fresh;
  }
  if (n > kCacheSlots) return nullptr;
  CacheSlot& slot = tCache.slots[n - 1];
  if (slot.pool == pool) return &slot;
  if (tCache.retired) return nullptr;
  // Constructed on this thread's first use, destroyed when it ends.
  static thread_local CacheRetirer retirer;
  slot = CacheSlot{pool, {}, {}};
  return &slot;
}

}  // namespace

void XmlBlockPool::lock() const noexcept {
  // Uncontended in the engine (one thread); the wait only guards misuse.
  while (busy_.test_and_set(std::memory_order_acquire)) {
    while (busy_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
}

void XmlBlockPool::unlock() const noexcept { busy_.clear(std::memory_order_release); }

void* XmlBlockPool::allocate() {
  CacheSlot* slot = slotFor(this, cacheSlot_);
  if (slot == nullptr) return allocateLocked();
  FreeList& list = slot->free;
  // Blocks already freed come before fresh ones, so that a pool at rest
  // takes no new chunk.
  if (list.head == nullptr && freeCount_.load(std::memory_order_relaxed) != 0) takeFreeList(list);
  if (FreeBlock* block = list.head) {
    POOL_UNPOISON(block, blockSize_);
    list.head = block->next;
    if (list.head == nullptr) list.tail = nullptr;
    --list.count;
    return block;
  }
  Carve& carve = slot->carve;
  if (static_cast<std::size_t>(carve.end - carve.next) < blockSize_) carve = takeCarve();
  void* block = carve.next;
  carve.next += blockSize_;
  POOL_UNPOISON(block, blockSize_);
  return block;
}

void XmlBlockPool::release(void* block) noexcept {
  if (block == nullptr) return;
  CacheSlot* slot = slotFor(this, cacheSlot_);
  if (slot == nullptr) {
    releaseLocked(block);
    return;
  }
  FreeList& list = slot->free;
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = list.head;
  if (list.head == nullptr) list.tail = freed;
  list.head = freed;
  ++list.count;
  POOL_POISON(block, blockSize_);
  if (list.count >= kMaxThreadFree) giveBack(list);
}

void XmlBlockPool::giveBack(FreeList& list) noexcept {
  if (list.head == nullptr) return;
  lock();
  setNext(list.tail, free_.head);
  if (free_.head == nullptr) free_.tail = list.tail;
  free_.head = list.head;
  free_.count += list.count;
  freeCount_.store(free_.count, std::memory_order_relaxed);
  unlock();
  list = FreeList{};
}

bool XmlBlockPool::takeFreeList(FreeList& list) noexcept {
  lock();
  const bool any = free_.head != nullptr;
  if (any) {
    list = free_;
    free_ = FreeList{};
    freeCount_.store(0, std::memory_order_relaxed);
  }
  unlock();
  return any;
}

bool XmlBlockPool::refillLocked() noexcept {
  if (static_cast<std::size_t>(carve_.end - carve_.next) >= blockSize_) return true;
  // Blocks are carved from a fresh chunk as they are needed rather than all
  // threaded onto a free list at once.
  void* memory = ::operator new(kChunkBytes, std::nothrow);
  if (memory == nullptr) return false;
  auto* chunk = static_cast<Chunk*>(memory);
  chunk->next = chunks_;
  chunks_ = chunk;
  ++chunkCount_;
  carve_.next = static_cast<std::byte*>(memory) + kFirstBlock;
  carve_.end = static_cast<std::byte*>(memory) + kChunkBytes;
  POOL_POISON(carve_.next, static_cast<std::size_t>(carve_.end - carve_.next));
  return true;
}

XmlBlockPool::Carve XmlBlockPool::takeCarve() {
  lock();
  if (!refillLocked()) {
    unlock();
    throw std::bad_alloc();
  }
  const Carve taken = carve_;
  carve_ = Carve{};
  unlock();
  return taken;
}

void XmlBlockPool::giveBackCarve(Carve& carve) noexcept {
  if (static_cast<std::size_t>(carve.end - carve.next) < blockSize_) return;
  lock();
  const bool kept = static_cast<std::size_t>(carve_.end - carve_.next) < blockSize_;
  if (kept) carve_ = carve;  // the pool carves on from it
  unlock();
  if (kept) {
    carve = Carve{};
    return;
  }
  FreeList list;
  while (static_cast<std::size_t>(carve.end - carve.next) >= blockSize_) {
    auto* block = reinterpret_cast<FreeBlock*>(carve.next);
    setNext(block, list.head);
    if (list.head == nullptr) list.tail = block;
    list.head = block;
    ++list.count;
    carve.next += blockSize_;
  }
  carve = Carve{};
  giveBack(list);
}

void* XmlBlockPool::allocateLocked() {
  lock();
  if (FreeBlock* block = free_.head) {
    POOL_UNPOISON(block, blockSize_);
    free_.head = block->next;
    if (free_.head == nullptr) free_.tail = nullptr;
    --free_.count;
    freeCount_.store(free_.count, std::memory_order_relaxed);
    unlock();
    return block;
  }
  if (!refillLocked()) {
    unlock();
    throw std::bad_alloc();
  }
  void* block = carve_.next;
  carve_.next += blockSize_;
  POOL_UNPOISON(block, blockSize_);
  unlock();
  return block;
}

void XmlBlockPool::releaseLocked(void* block) noexcept {
  auto* freed = static_cast<FreeBlock*>(block);
  lock();
  freed->next = free_.head;
  if (free_.head == nullptr) free_.tail = freed;
  free_.head = freed;
  ++free_.count;
  freeCount_.store(free_.count, std::memory_order_relaxed);
  POOL_POISON(block, blockSize_);
  unlock();
}

std::size_t XmlBlockPool::chunkCount() const {
  lock();
  const std::size_t count = chunkCount_;
  unlock();
  return count;
}
