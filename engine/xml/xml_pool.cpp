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

void XmlBlockPool::lock() const noexcept {
  // Uncontended in the engine (one thread); the wait only guards misuse.
  while (busy_.test_and_set(std::memory_order_acquire)) {
    while (busy_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
}

void XmlBlockPool::unlock() const noexcept { busy_.clear(std::memory_order_release); }

void* XmlBlockPool::allocate() {
  lock();
  if (FreeBlock* block = free_) {
    POOL_UNPOISON(block, blockSize_);
    free_ = block->next;
    unlock();
    return block;
  }
  if (static_cast<std::size_t>(carveEnd_ - carve_) < blockSize_) {
    // The newest chunk is used up; blocks are carved from a fresh one as they
    // are needed rather than all threaded onto the free list at once.
    void* memory = ::operator new(kChunkBytes, std::nothrow);
    if (memory == nullptr) {
      unlock();
      throw std::bad_alloc();
    }
    auto* chunk = static_cast<Chunk*>(memory);
    chunk->next = chunks_;
    chunks_ = chunk;
    ++chunkCount_;
    carve_ = static_cast<std::byte*>(memory) + kFirstBlock;
    carveEnd_ = static_cast<std::byte*>(memory) + kChunkBytes;
    POOL_POISON(carve_, static_cast<std::size_t>(carveEnd_ - carve_));
  }
  void* block = carve_;
  carve_ += blockSize_;
  POOL_UNPOISON(block, blockSize_);
  unlock();
  return block;
}

void XmlBlockPool::release(void* block) noexcept {
  if (block == nullptr) return;
  auto* freed = static_cast<FreeBlock*>(block);
  lock();
  freed->next = free_;
  free_ = freed;
  POOL_POISON(block, blockSize_);
  unlock();
}

std::size_t XmlBlockPool::chunkCount() const {
  lock();
  const std::size_t count = chunkCount_;
  unlock();
  return count;
}
