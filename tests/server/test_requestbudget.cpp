// The budget of unfinished request frames: who gives way when it is full.
#include "server/requestbudget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr size_t kKiB = 1024;

// A holder that records its evictions and gives its bytes back the way a
// closing connection does.
struct Holder : CBudgetHolder {
  explicit Holder(CRequestBudget* b) : budget(b) {}
  void OnBudgetEvicted(size_t held) override {
    evicted.push_back(held);
    budget->Release(this);
  }
  CRequestBudget* budget;
  std::vector<size_t> evicted;
};

class Budget : public ::testing::Test {
 protected:
  // Two holders fill 1000 KiB of a 1024 KiB budget.
  void SetUp() override {
    ASSERT_TRUE(budget.Hold(&large, 600 * kKiB));
    ASSERT_TRUE(budget.Hold(&medium, 400 * kKiB));
  }
  void TearDown() override { EXPECT_LE(budget.Held(), budget.Limit()); }

  CRequestBudget budget{1024 * kKiB};
  Holder large{&budget};
  Holder medium{&budget};
  Holder asker{&budget};
};

TEST_F(Budget, AnOrdinaryFrameIsGrantedAtTheCostOfTheLargestHolder) {
  ASSERT_TRUE(budget.Hold(&asker, 32 * kKiB));
  EXPECT_EQ(large.evicted, std::vector<size_t>{600 * kKiB});
  EXPECT_TRUE(medium.evicted.empty());
  EXPECT_EQ(budget.HeldBy(&large), 0u);
  EXPECT_EQ(budget.Held(), 432 * kKiB);
}

TEST_F(Budget, ALargerFrameEvictsOnlyHoldersLargerThanItself) {
  ASSERT_TRUE(budget.Hold(&asker, 300 * kKiB));
  EXPECT_EQ(large.evicted.size(), 1u);
  EXPECT_EQ(budget.Held(), 700 * kKiB);

  // Growing past every other holder: the asker itself is refused, and keeps
  // what it held.
  EXPECT_FALSE(budget.Hold(&asker, 700 * kKiB));
  EXPECT_TRUE(medium.evicted.empty());
  EXPECT_EQ(budget.HeldBy(&asker), 300 * kKiB);
}

TEST_F(Budget, AFrameThatWouldHoldTheMostIsRefused) {
  EXPECT_FALSE(budget.Hold(&asker, 600 * kKiB)) << "a tie goes against the asker";
  EXPECT_TRUE(large.evicted.empty());
  EXPECT_EQ(budget.Held(), 1000 * kKiB);
}

TEST_F(Budget, GivingBackAlwaysSucceeds) {
  EXPECT_TRUE(budget.Hold(&large, 100 * kKiB));
  EXPECT_EQ(budget.Held(), 500 * kKiB);
  budget.Release(&large);
  budget.Release(&large);
  EXPECT_EQ(budget.Held(), 400 * kKiB);
  EXPECT_TRUE(budget.Hold(&asker, 600 * kKiB)) << "it fits now";
}

TEST(BudgetAlone, MoreThanTheWholeBudgetIsRefused) {
  CRequestBudget budget(1024 * kKiB);
  Holder alone(&budget);
  EXPECT_FALSE(budget.Hold(&alone, 2048 * kKiB));
  EXPECT_EQ(budget.Held(), 0u);
}

}  // namespace
