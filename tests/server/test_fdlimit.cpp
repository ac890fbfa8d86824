/*
 * Lowers the process's soft descriptor limit, lets RaiseDescriptorLimit bring it back up to the
 * hard one, and checks the connection budget it returns.
 */
#include "server/fdlimit.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

TEST(DescriptorLimitTest, SoftLimitIsRaisedToTheHardLimit) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  if (saved.rlim_max < 256) GTEST_SKIP() << "hard limit too low to lower the soft one";
  // The hard limit stays as it was, because an unprivileged process could not raise it again.
  rlimit lowered = saved;
  lowered.rlim_cur = 128;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

  const DescriptorBudget budget = RaiseDescriptorLimit();
  rlimit now{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, saved.rlim_max);
  if (saved.rlim_max != RLIM_INFINITY) {
    EXPECT_EQ(budget.limit, saved.rlim_max);
    // Two descriptors a connection, a few kept for the server itself.
    EXPECT_LT(budget.connections, budget.limit / 2);
    // With a limit of 4096, connections must lie between 1985 and 2047.
    EXPECT_GT(budget.connections, budget.limit / 2 - 64);
  }
  setrlimit(RLIMIT_NOFILE, &saved);
}

}  // namespace
