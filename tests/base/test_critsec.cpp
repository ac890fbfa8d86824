#include "base/critsec.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

// Tries to take the mutex from another thread and reports whether it could.
bool LockableFromOtherThread(critsec& cs) {
  return std::async(std::launch::async, [&cs] {
           const bool got = cs.lock(true);
           if (got) cs.unlock();
           return got;
         }).get();
}

TEST(CritsecTest, TryLockFailsAtOnceWhileAnotherThreadHoldsIt) {
  for (bool recursive : {false, true}) {
    critsec cs(recursive);
    ASSERT_TRUE(cs.lock(false));
    EXPECT_FALSE(LockableFromOtherThread(cs)) << "recursive=" << recursive;
    ASSERT_TRUE(cs.unlock());
    EXPECT_TRUE(LockableFromOtherThread(cs)) << "recursive=" << recursive;
  }
}

TEST(CritsecTest, RecursiveMutexCanBeRetakenByItsHolder) {
  critsec cs(true);
  ASSERT_TRUE(cs.lock(false));
  EXPECT_TRUE(cs.lock(true));
  EXPECT_TRUE(cs.unlock());
  EXPECT_FALSE(LockableFromOtherThread(cs));  // still held once
  EXPECT_TRUE(cs.unlock());
  EXPECT_TRUE(LockableFromOtherThread(cs));
}

TEST(CritsecTest, NonRecursiveMutexRefusesASecondTry) {
  critsec cs(false);
  ASSERT_TRUE(cs.lock(false));
  EXPECT_FALSE(cs.lock(true));
  EXPECT_TRUE(cs.unlock());
}

TEST(CritsecTest, ServesAsStandardLockable) {
  critsec cs(false);
  int counter = 0;
  std::thread workers[4];
  for (auto& w : workers) {
    w = std::thread([&] {
      for (int i = 0; i < 10000; ++i) {
        std::lock_guard<critsec> guard(cs);
        ++counter;
      }
    });
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, 40000);
}

TEST(CritsecTest, PointerFunctionsManageARecursiveMutex) {
  critsec* cs = nullptr;
  InitializeCriticalSection(&cs);
  ASSERT_NE(cs, nullptr);
  EXPECT_TRUE(cs->recursive());
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_FALSE(LockableFromOtherThread(*cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(LockableFromOtherThread(*cs));
  DeleteCriticalSection(&cs);
  EXPECT_EQ(cs, nullptr);
}

TEST(CritsecTest, PointerFunctionsIgnoreNull) {
  critsec* none = nullptr;
  InitializeCriticalSection(nullptr);
  EnterCriticalSection(nullptr);
  EnterCriticalSection(&none);
  LeaveCriticalSection(nullptr);
  LeaveCriticalSection(&none);
  DeleteCriticalSection(nullptr);
  DeleteCriticalSection(&none);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
