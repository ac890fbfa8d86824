// The most-recent-first table.
#include <gtest/gtest.h>

#include <string>

#include "thamwick3/common/recency.h"

namespace {

// Exercises a table of fixed size that keeps its keys in order of last use. An insert returns 0
// for a key not in the table, else its position counted from 1 at the most recent, and moves the
// key to the front. A new key in a full table pushes out the least recent one.
int insert(RecencyTable* table, const std::string& key, int32_t** user = nullptr) {
  return recency_insert(table, key.data(), key.size(), user);
}

TEST(Recency, DistancesOfAThreeSlotTable) {
  RecencyTable* table = recency_new(3, 8, 8);
  ASSERT_NE(table, nullptr);
  // After the second X in a row the order is X, Z, Y, so W pushes out Y. Y then returns as new and
  // pushes out Z, leaving Y, W, X, where W is at 2.
  const std::pair<const char*, int> steps[] = {
      {"X", 0}, {"Y", 0}, {"Z", 0}, {"X", 3}, {"X", 1}, {"W", 0}, {"Y", 0}, {"W", 2}, {"W", 1},
  };
  for (const auto& [key, distance] : steps) EXPECT_EQ(insert(table, key), distance) << key;
  recency_free(table);
}

TEST(Recency, TheOldestOfTwentyComesBackAsTheMostRecent) {
  RecencyTable* table = recency_new(20, 4, 0);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(insert(table, "k" + std::to_string(i)), 0);
  EXPECT_EQ(insert(table, "k0"), 20);
  EXPECT_EQ(insert(table, "k0"), 1);
  EXPECT_EQ(insert(table, "k19"), 2);
  recency_free(table);
}

TEST(Recency, CallerWordsFollowTheirKey) {
  RecencyTable* table = recency_new(4, 4, 4);
  int32_t* user = nullptr;
  insert(table, "a", &user);
  user[0] = 7;
  user[1] = 8;
  insert(table, "b");
  ASSERT_EQ(insert(table, "a", &user), 2);
  EXPECT_EQ(user[0], 7);
  EXPECT_EQ(user[1], 8);
  recency_free(table);
}

TEST(Recency, ClearEmptiesAndKeysGrowThePool) {
  RecencyTable* table = recency_new(5, 2, 0);
  const std::string long_key(1000, 'q');  // beyond the pool's first block
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(insert(table, long_key + std::to_string(round)), 0);
    // "b" was in the table just before each clear, so the 0 shows that clearing forgets it.
    EXPECT_EQ(insert(table, "b"), 0);
    EXPECT_EQ(insert(table, long_key + std::to_string(round)), 2);
    recency_clear(table);
    EXPECT_EQ(insert(table, "b"), 0);
    recency_clear(table);
  }
  EXPECT_EQ(recency_new(0, 1, 1), nullptr);
  recency_free(table);
}

}  // namespace
