// The sample queue: order across the ring's end, refusal and growth.
#include "global/engchan/audioqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// Checks AudioQueue by filling it with rising byte patterns and comparing what comes back. Put
// copies bytes in, or zeros for a null pointer, and says whether they were accepted; Take returns
// how many bytes it delivered. The patterns start at different values, so misplaced or swapped
// blocks show up.
std::vector<uint8_t> bytes(size_t n, uint8_t first) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), first);
  return v;
}

TEST(AudioQueue, KeepsTheOrderAcrossTheEndOfTheRing) {
  AudioQueue q;
  const auto a = bytes(40000, 1);
  ASSERT_TRUE(q.Put(a.data(), a.size()));
  std::vector<uint8_t> out(30000);
  ASSERT_EQ(q.Take(out.data(), out.size()), 30000u);
  const auto b = bytes(50000, 7);  // wraps around the end
  ASSERT_TRUE(q.Put(b.data(), b.size()));
  ASSERT_TRUE(q.Put(nullptr, 100));  // silence
  EXPECT_EQ(q.size(), 10000u + 50000u + 100u);

  std::vector<uint8_t> all(q.size());
  // Asks for 5 bytes more than are held; Take must stop at the 60100 present.
  ASSERT_EQ(q.Take(all.data(), all.size() + 5), all.size());
  EXPECT_TRUE(std::equal(a.begin() + 30000, a.end(), all.begin()));
  EXPECT_TRUE(std::equal(b.begin(), b.end(), all.begin() + 10000));
  EXPECT_EQ(std::count(all.end() - 100, all.end(), 0), 100);
  EXPECT_TRUE(q.empty());
}

TEST(AudioQueue, RefusesWhatDoesNotFitUnlessItIsLargerThanHalf) {
  AudioQueue q;
  ASSERT_TRUE(q.Put(nullptr, 40000));
  EXPECT_FALSE(q.below_half());
  EXPECT_FALSE(q.Put(nullptr, 30000)) << "fits once the client has taken some";
  EXPECT_EQ(q.size(), 40000u);

  // The refused 30000 bytes are less than half of 65536, these 40000 are more, so the queue grows
  // instead.
  const auto big = bytes(40000, 3);  // could never fit while a block waits
  ASSERT_TRUE(q.Put(big.data(), big.size()));
  EXPECT_GE(q.capacity(), 80000u);
  std::vector<uint8_t> out(80000);
  ASSERT_EQ(q.Take(out.data(), out.size()), 80000u);
  EXPECT_TRUE(std::equal(big.begin(), big.end(), out.begin() + 40000));
}

}  // namespace
