// A memory pool of chained blocks handing out 8-byte aligned memory, whose
// addresses translate into linear offsets (the positions they take when the
// blocks are copied out one after the other) and back.
//
// A pool is a chain of block records, newest first, and is referred to by its
// newest record; functions that may add or drop blocks take the reference.
// Capacities, growth sizes and allocation sizes are rounded up to multiples
// of 8.
#pragma once

#include <cstddef>

struct MemPool {
  unsigned char* base;       // the block
  unsigned char* next_free;  // next free byte of the block
  size_t capacity;           // bytes of the block
  size_t growth;             // size of new blocks
  MemPool* older;            // the next older block, null for the first
};

// A pool whose first block holds size bytes; null when memory runs out.
MemPool* pool_create(size_t size, size_t growth);
// size bytes (rounded up to 8) of the pool; when the newest block lacks room
// a block of max(growth, size) bytes becomes the newest and *pool follows
// it. Null (pool unchanged) when that block cannot be had.
void* pool_alloc(size_t size, MemPool** pool);
// Frees every block but the oldest, keeps the first keep bytes (rounded up
// to 8, at most its capacity) of that one in use and makes it the pool.
void pool_reset(MemPool** pool, size_t keep);
void pool_free(MemPool* pool);
// Bytes in use, summed over the blocks.
size_t pool_used(const MemPool* pool);
// Copies the used part of every block, oldest first, into destination
// (pool_used bytes).
void pool_copy_out(const MemPool* pool, void* destination);
// The linear offset of an address in the used part of a block, -1 for a null
// address or one outside the pool.
long pool_offset_of(const void* address, const MemPool* pool);
// The address of a linear offset; null for -1 or an offset past the used
// part.
void* pool_address_at(long offset, const MemPool* pool);
// Does nothing.
void pool_noop();
