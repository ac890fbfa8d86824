// The queue of items met inside the text: whatever the order of pushes and
// reads, every item it takes is read once, in the order it was taken, and a
// push that finds a ring full is refused rather than overwriting what is
// still to be read.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "seilune/file2sp/f2s_context.h"

namespace {

bool is_empty(const SycItem& item) { return item.kind == SYC_NULL && item.length == 0 && item.value == 0; }

struct Rings {
  int groups;
  int items;
};

TEST(F2sQueue, EveryItemTakenIsReadOnceInOrder) {
  for (const Rings rings : {Rings{4, 200}, Rings{200, 4}, Rings{3, 3}, Rings{200, 200}, Rings{5, 7}}) {
    const auto queue = UnknownItemQueueNew(rings.groups, rings.items);
    ASSERT_NE(queue, nullptr);
    std::deque<int32_t> taken;
    std::mt19937 random(static_cast<unsigned>(rings.groups * 1000 + rings.items));
    int32_t next_value = 1;
    int refused = 0;
    for (int step = 0; step < 20000; ++step) {
      const unsigned op = random() % 8;
      if (op < 2 || (op < 5 && queue->readGroup >= 0)) {
        const SycItem item = SycItemMake(SYC_SIL, next_value);
        const bool ok = op < 2 ? UnknownItemQueuePushGroup(queue.get(), item) : UnknownItemQueuePush(queue.get(), item);
        if (ok) {
          taken.push_back(next_value++);
        } else {
          ++refused;
        }
      } else {
        const SycItem item = UnknownItemQueueNext(queue.get());
        if (is_empty(item)) continue;
        ASSERT_FALSE(taken.empty()) << "read " << SycItemValue(item) << " that was never taken";
        ASSERT_EQ(SycItemValue(item), taken.front()) << rings.groups << " groups, " << rings.items << " items";
        taken.pop_front();
      }
    }
    while (queue->readGroup >= 0) {
      const SycItem item = UnknownItemQueueNext(queue.get());
      if (is_empty(item)) continue;
      ASSERT_FALSE(taken.empty());
      ASSERT_EQ(SycItemValue(item), taken.front());
      taken.pop_front();
    }
    EXPECT_TRUE(taken.empty()) << taken.size() << " items taken and never read";
    EXPECT_GT(refused, 0) << "the rings never filled";
  }
}

}  // namespace
