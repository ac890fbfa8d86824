#include "server/msgqueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A queue whose handler waits for another thread that posts: a handler run
// under the queue lock would never see that thread finish.
class JoiningQueue : public CMsgQueue {
 public:
  int SendMessage(unsigned int id, unsigned int wparam, long lparam) override {
    handled.push_back({id, wparam, lparam});
    if (id == 1) {
      std::thread poster([this] { PostMessage(2, 0, 7); });
      poster.join();
    }
    return 0;
  }
  struct Seen {
    unsigned int id;
    unsigned int wparam;
    long lparam;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> handled;
};

TEST(MessageQueue, HandlesInOrderOutsideTheLock) {
  JoiningQueue queue;
  EXPECT_EQ(queue.ProcessMessage(), 0);
  EXPECT_EQ(queue.PostMessage(1, 0, 5), 1);
  EXPECT_EQ(queue.PostMessage(MSG_REMOVE_CONTEXT, 0, 6), 1);
  while (queue.ProcessMessage()) {
  }
  const std::vector<JoiningQueue::Seen> expected = {{1, 0, 5}, {MSG_REMOVE_CONTEXT, 0, 6}, {2, 0, 7}};
  EXPECT_EQ(queue.handled, expected);
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
