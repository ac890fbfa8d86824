// The block pool.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "thamwick3/common/mempool.h"

namespace {

// Checks a pool that hands out memory from a chain of blocks. pool_alloc may put a new block at
// the head, so it takes the address of the caller's pointer, and later calls must use the updated
// pointer. Offsets run through the used bytes from the oldest block to the newest.
TEST(MemPool, SizesRoundToEightAndBlocksChain) {
  MemPool* pool = pool_create(20, 30);  // 24 bytes, growth 32
  ASSERT_NE(pool, nullptr);
  auto* a = static_cast<unsigned char*>(pool_alloc(1, &pool));
  auto* b = static_cast<unsigned char*>(pool_alloc(9, &pool));
  EXPECT_EQ(b - a, 8);
  EXPECT_EQ(pool_used(pool), 24u);
  MemPool* first = pool;
  auto* c = static_cast<unsigned char*>(pool_alloc(8, &pool));  // no room left: a second block
  EXPECT_NE(pool, first);
  EXPECT_EQ(pool->older, first);
  EXPECT_EQ(pool_offset_of(c, pool), 24);  // the first block's used size
  // The 104 bytes exceed the growth of 32, so the block gets exactly that size. The offset is 24 +
  // 8 = 32, because the unused rest of the second block does not count.
  auto* big = static_cast<unsigned char*>(pool_alloc(100, &pool));  // larger than the growth
  EXPECT_EQ(pool->capacity, 104u);
  EXPECT_EQ(pool_used(pool), 24u + 8u + 104u);
  EXPECT_EQ(pool_offset_of(big, pool), 32);
  EXPECT_EQ(pool_offset_of(big + 104, pool), -1);
  EXPECT_EQ(pool_offset_of(nullptr, pool), -1);
  int outside = 0;
  EXPECT_EQ(pool_offset_of(&outside, pool), -1);
  pool_free(pool);
}

TEST(MemPool, OffsetsAndAddressesMatchTheCopiedArea) {
  MemPool* pool = pool_create(16, 16);
  std::vector<unsigned char*> parts;
  // Sizes cycle through 8, 16 and 24 in blocks of 16. The second part no longer fits beside the
  // first, so the copied area must close the gap that is left.
  for (int i = 0; i < 10; ++i) {
    auto* p = static_cast<unsigned char*>(pool_alloc(static_cast<size_t>(i % 3 + 1) * 8, &pool));
    std::memset(p, i + 1, static_cast<size_t>(i % 3 + 1) * 8);
    parts.push_back(p);
  }
  std::vector<unsigned char> area(pool_used(pool));
  pool_copy_out(pool, area.data());
  for (int i = 0; i < 10; ++i) {
    const long offset = pool_offset_of(parts[i], pool);
    ASSERT_GE(offset, 0);
    EXPECT_EQ(area[static_cast<size_t>(offset)], i + 1);
    EXPECT_EQ(pool_address_at(offset, pool), parts[i]);
  }
  EXPECT_EQ(pool_address_at(-1, pool), nullptr);
  EXPECT_EQ(pool_address_at(static_cast<long>(area.size()), pool), nullptr);
  pool_free(pool);
}

TEST(MemPool, ResetKeepsOneBlock) {
  MemPool* pool = pool_create(16, 16);
  for (int i = 0; i < 5; ++i) pool_alloc(16, &pool);
  pool_reset(&pool, 0);
  EXPECT_EQ(pool->older, nullptr);
  EXPECT_EQ(pool_used(pool), 0u);
  pool_alloc(8, &pool);
  pool_reset(&pool, 3);
  EXPECT_EQ(pool_used(pool), 8u);
  // Five blocks of 16 shrank to one, and a fill of 3 was rounded up to 8.
  pool_reset(&pool, 1000);
  EXPECT_EQ(pool_used(pool), 16u);  // no more than the block holds
  pool_noop();
  pool_free(pool);
}

}  // namespace
