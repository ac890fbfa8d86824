// A notification sink that records what the engine side sends.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "global/engchan/speechnotifysink.h"

namespace kvx::test {

// Keeps a list of each message passed to Notify or NotifyWait, so a test can compare it with an
// expected list afterwards or block until one message turns up. Both calls go through Record,
// which appends and wakes the waiters; Sent and WaitFor read the same list. One mutex guards the
// list and the connection state, so senders and the test may run on different threads.
struct Notification {
  uint32_t id;
  intptr_t wparam;
  intptr_t lparam;
  bool operator==(const Notification&) const = default;
};

class RecordingSink : public CSpeechNotifySink {
 public:
  int Notify(uint32_t id, intptr_t wparam, intptr_t lparam) override {
    Record({id, wparam, lparam});
    return 1;
  }
  int NotifyWait(uint32_t id, intptr_t wparam, intptr_t lparam, int, int, int* answer) override {
    Record({id, wparam, lparam});
    if (answer != nullptr) *answer = 0;
    return 1;
  }
  int Connect(uint32_t, int) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++connects_;
    connected_ = true;
    return 1;
  }
  void SetLineStatus(CAbstractLineStatus*) override {}
  int Disconnect() override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The earlier state decides the result, so a second Disconnect in a row returns 0.
    const bool was = connected_;
    connected_ = false;
    return was ? 1 : 0;
  }
  bool IsConnected() const override {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
  }

  // Hands out a copy, so the caller can walk it unlocked while more messages are recorded.
  std::vector<Notification> Sent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  int Connects() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return connects_;
  }
  // Waits until a notification equal to n was sent (false after the time-out).
  bool WaitFor(const Notification& n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate searches the entire list under the lock, so a message sent before the call
    // counts too.
    return changed_.wait_for(lock, timeout, [&] {
      for (const Notification& s : sent_) {
        if (s == n) return true;
      }
      return false;
    });
  }

 private:
  void Record(const Notification& n) {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.push_back(n);
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notification> sent_;
  int connects_ = 0;
  bool connected_ = false;
};

}  // namespace kvx::test
