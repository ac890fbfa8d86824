/*
 * Serves allocations by advancing a pointer through the newest of a chain of heap blocks; single
 * allocations are not given back, only whole blocks or the tail beyond a reset. Once a newer block
 * is added, room left in an older one stays unused. Older blocks therefore stop growing, which
 * keeps linear offsets valid while the pool grows, until a reset.
 */
#include "thamwick3/common/mempool.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kAlign = 8;

// The mask works because kAlign is a power of two: 13 becomes 16, while 16 and 0 stay as they are.
size_t round8(size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

size_t block_used(const MemPool* block) { return static_cast<size_t>(block->next_free - block->base); }

MemPool* new_block(size_t capacity, size_t growth, MemPool* older) {
  auto* record = static_cast<MemPool*>(std::malloc(sizeof(MemPool)));
  if (record == nullptr) return nullptr;
  // malloc(0) may give null; a block of 0 bytes still needs a base.
  auto* base = static_cast<unsigned char*>(std::malloc(capacity > 0 ? capacity : kAlign));
  if (base == nullptr) {
    std::free(record);
    return nullptr;
  }
  *record = MemPool{base, base, capacity, growth, older};
  return record;
}

// The base goes first, because its address is read from the record.
void free_block(MemPool* block) {
  std::free(block->base);
  std::free(block);
}

}  // namespace

MemPool* pool_create(size_t size, size_t growth) { return new_block(round8(size), round8(growth), nullptr); }

// The memory is not cleared. A size of 0 gives the current free address without advancing, so the
// next allocation from that block may return the same one.
void* pool_alloc(size_t size, MemPool** pool) {
  if (pool == nullptr || *pool == nullptr) return nullptr;
  size = round8(size);
  MemPool* block = *pool;
  // Used bytes never exceed the capacity, so this subtraction cannot wrap.
  if (size > block->capacity - block_used(block)) {
    // With growth 40, a request for 16 adds a block of 40 and a request for 64 one of 64.
    MemPool* added = new_block(block->growth > size ? block->growth : size, block->growth, block);
    if (added == nullptr) return nullptr;
    *pool = added;
    block = added;
  }
  void* address = block->next_free;
  block->next_free += size;
  return address;
}

// Pointers into the dropped blocks, or beyond the kept bytes, must not be used afterwards.
void pool_reset(MemPool** pool, size_t keep) {
  if (pool == nullptr || *pool == nullptr) return;
  MemPool* block = *pool;
  while (block->older != nullptr) {
    MemPool* older = block->older;
    free_block(block);
    block = older;
  }
  keep = round8(keep);
  block->next_free = block->base + (keep < block->capacity ? keep : block->capacity);
  *pool = block;
}

void pool_free(MemPool* pool) {
  while (pool != nullptr) {
    MemPool* older = pool->older;
    free_block(pool);
    pool = older;
  }
}

size_t pool_used(const MemPool* pool) {
  size_t used = 0;
  for (; pool != nullptr; pool = pool->older) used += block_used(pool);
  return used;
}

// With 16 bytes used in the older block and 24 in the newest, the newest is copied to 16 and the
// older to 0.
void pool_copy_out(const MemPool* pool, void* destination) {
  if (pool == nullptr) return;
  // The oldest block comes first: its place is after nothing, the newest
  // block's after all the others.
  size_t at = pool_used(pool);
  auto* out = static_cast<unsigned char*>(destination);
  for (; pool != nullptr; pool = pool->older) {
    const size_t used = block_used(pool);
    at -= used;
    if (used > 0) std::memcpy(out + at, pool->base, used);
  }
}

long pool_offset_of(const void* address, const MemPool* pool) {
  if (address == nullptr) return -1;
  const auto* a = static_cast<const unsigned char*>(address);
  for (; pool != nullptr; pool = pool->older) {
    if (a >= pool->base && a < pool->next_free) {
      // The older blocks precede this one in linear order, so their used bytes are added; for the
      // oldest block pool_used(null) adds 0.
      return static_cast<long>(a - pool->base) + static_cast<long>(pool_used(pool->older));
    }
  }
  return -1;
}

void* pool_address_at(long offset, const MemPool* pool) {
  if (offset < 0 || pool == nullptr) return nullptr;
  const size_t total = pool_used(pool);
  if (static_cast<size_t>(offset) >= total) return nullptr;
  // Walks back from the end: with 16 older and 24 newest bytes in use, offset 20 lies 4 bytes into
  // the newest block.
  size_t start = total;
  for (; pool != nullptr; pool = pool->older) {
    start -= block_used(pool);
    if (static_cast<size_t>(offset) >= start) return pool->base + (static_cast<size_t>(offset) - start);
  }
  return nullptr;
}

void pool_noop() {}
