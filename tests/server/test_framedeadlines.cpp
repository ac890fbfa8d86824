// The deadlines of unfinished request frames: only armed holders are kept,
// and the overdue ones are told in deadline order.
#include "server/framedeadlines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Holder : CDeadlineHolder {
  Holder(std::vector<int>* log, int id) : log(log), id(id) {}
  void OnFrameOverdue() override { log->push_back(id); }
  std::vector<int>* log;
  int id;
};

TEST(FrameDeadlines, OverdueHoldersAreToldEarliestFirstAndOnlyOnce) {
  std::vector<int> told;
  Holder a(&told, 1), b(&told, 2), c(&told, 3);
  CFrameDeadlines deadlines;
  EXPECT_FALSE(deadlines.Next().has_value());
  deadlines.Arm(&a, 300);
  deadlines.Arm(&b, 100);
  deadlines.Arm(&c, 200);
  EXPECT_EQ(deadlines.Next(), 100u);

  deadlines.CloseOverdue(99);
  EXPECT_TRUE(told.empty());
  deadlines.CloseOverdue(200);
  EXPECT_EQ(told, (std::vector<int>{2, 3}));
  EXPECT_EQ(deadlines.size(), 1u);
  deadlines.CloseOverdue(250);
  EXPECT_EQ(told, (std::vector<int>{2, 3})) << "told once";
  EXPECT_EQ(deadlines.Next(), 300u);
}

TEST(FrameDeadlines, DisarmedAndRearmedHoldersKeepOneDeadline) {
  std::vector<int> told;
  Holder a(&told, 1), b(&told, 2);
  CFrameDeadlines deadlines;
  deadlines.Arm(&a, 100);
  deadlines.Arm(&b, 150);
  deadlines.Disarm(&a);
  deadlines.Disarm(&a);  // a second time does nothing
  deadlines.Arm(&b, 500);  // moves b
  EXPECT_EQ(deadlines.size(), 1u);
  deadlines.CloseOverdue(400);
  EXPECT_TRUE(told.empty());
  deadlines.CloseOverdue(500);
  EXPECT_EQ(told, (std::vector<int>{2}));
  EXPECT_FALSE(deadlines.Next().has_value());
}

// A holder told of its deadline may end its connection, which disarms it
// again (as a closing connection does): nothing breaks.
TEST(FrameDeadlines, AHolderMayDisarmItselfWhenTold) {
  CFrameDeadlines deadlines;
  struct Closing : CDeadlineHolder {
    CFrameDeadlines* deadlines = nullptr;
    int told = 0;
    void OnFrameOverdue() override {
      ++told;
      deadlines->Disarm(this);
    }
  } closing;
  closing.deadlines = &deadlines;
  deadlines.Arm(&closing, 10);
  deadlines.CloseOverdue(10);
  EXPECT_EQ(closing.told, 1);
  EXPECT_EQ(deadlines.size(), 0u);
}

}  // namespace
