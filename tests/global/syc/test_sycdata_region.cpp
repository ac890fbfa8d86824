#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "global/syc/sycdata_region.h"

namespace {

using kvx::StadRegion;

class Region : public ::testing::Test {
 protected:
  void SetUp() override {
    region_ = StadRegion::Reserve();
    ASSERT_NE(region_, nullptr);
    region_->SetHeapStart(1);
  }
  std::unique_ptr<StadRegion> region_;
};

TEST_F(Region, BlocksStayWithin32BitReachOfTheStart) {
  const uint8_t* base = region_->start();
  for (int i = 0; i < 100; ++i) {
    auto* p = static_cast<uint8_t*>(region_->Allocate(1000 + i, 4, base));
    ASSERT_NE(p, nullptr);
    const int64_t offset = p - base;
    EXPECT_GT(offset, 0);
    EXPECT_LT(offset, int64_t{INT32_MAX});
    std::memset(p, 0xAB, 1000 + i);
  }
  EXPECT_EQ(region_->LiveBlocks(), 100u);
}

TEST_F(Region, AlignsRelativeToTheGivenBase) {
  const uint8_t* base = region_->start() + 20;  // a base that is not itself aligned
  for (size_t alignment : {16u, 64u, 256u, 4096u}) {
    auto* p = static_cast<uint8_t*>(region_->Allocate(10, alignment, base));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((p - base) % static_cast<int64_t>(alignment), 0) << alignment;
  }
}

TEST_F(Region, FreedSpaceIsReused) {
  void* a = region_->Allocate(4096, 16, region_->start());
  void* b = region_->Allocate(4096, 16, region_->start());
  ASSERT_TRUE(region_->Free(a));
  void* c = region_->Allocate(4000, 16, region_->start());
  EXPECT_EQ(c, a);
  EXPECT_TRUE(region_->Free(b));
  EXPECT_TRUE(region_->Free(c));
  EXPECT_EQ(region_->LiveBlocks(), 0u);
  // Everything merged back: the same place serves a larger block.
  EXPECT_EQ(region_->Allocate(8192, 16, region_->start()), a);
}

// A block reports how much of it an earlier block may have written; the
// rest must read as zero, since a cleared block is only cleared that far.
TEST_F(Region, ReportsTheBytesAnEarlierBlockMayHaveWritten) {
  const uint8_t* base = region_->start();
  size_t used = 1;
  auto* a = static_cast<uint8_t*>(region_->Allocate(4096, 16, base, &used));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(used, 0u);
  std::memset(a, 0xAB, 4096);
  ASSERT_TRUE(region_->Free(a));
  // The same place again, twice as large: its first half was written
  // (and the gap a sanitizer build leaves after a block).
  auto* b = static_cast<uint8_t*>(region_->Allocate(8192, 16, base, &used));
  ASSERT_EQ(b, a);
  EXPECT_GE(used, 4096u);
  EXPECT_LE(used, 4096u + 64);
  for (size_t i = used; i < 8192; ++i) ASSERT_EQ(b[i], 0) << i;
  // A smaller block in written space reports all of itself.
  std::memset(b, 0xCD, 8192);
  ASSERT_TRUE(region_->Free(b));
  auto* c = static_cast<uint8_t*>(region_->Allocate(100, 64, base, &used));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(used, 100u);
  // Beyond everything handed out, nothing was written.
  auto* d = static_cast<uint8_t*>(region_->Allocate(1 << 20, 16, base, &used));
  ASSERT_NE(d, nullptr);
  const size_t d_used = used;
  EXPECT_LE(d_used, 8192u);
  for (size_t i = d_used; i < (1u << 20); i += 4096) ASSERT_EQ(d[i], 0) << i;
}

TEST_F(Region, RefusesUnknownAndDoubleFrees) {
  void* a = region_->Allocate(64, 16, region_->start());
  int outside = 0;
  EXPECT_FALSE(region_->Free(&outside));
  EXPECT_FALSE(region_->Free(static_cast<uint8_t*>(a) + 16));
  EXPECT_TRUE(region_->Free(a));
  EXPECT_FALSE(region_->Free(a));
  EXPECT_FALSE(region_->Owns(a));
}

TEST_F(Region, RefusesBlocksBeyondItsReach) {
  EXPECT_EQ(region_->Allocate(StadRegion::kReach, 16, region_->start()), nullptr);
  EXPECT_NE(region_->Allocate(64 << 20, 16, region_->start()), nullptr);
}

TEST(RegionWithoutHeap, HandsOutNothing) {
  auto region = StadRegion::Reserve();
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(region->Allocate(16, 16, region->start()), nullptr);
}

TEST_F(Region, IsSafeToShareBetweenThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      std::vector<void*> mine;
      for (int i = 0; i < 500; ++i) {
        void* p = region_->Allocate(32 + (i % 7) * 16, 16, region_->start());
        ASSERT_NE(p, nullptr);
        std::memset(p, t, 32);
        mine.push_back(p);
        if (i % 3 == 0) {
          EXPECT_TRUE(region_->Free(mine.back()));
          mine.pop_back();
        }
      }
      for (void* p : mine) EXPECT_TRUE(region_->Free(p));
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(region_->LiveBlocks(), 0u);
}

}  // namespace
