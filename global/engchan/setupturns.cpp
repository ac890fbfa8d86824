/*
 * Keeps one process-wide flag under a mutex, with a condition variable for those waiting to set
 * it. A wait that times out returns false and leaves the flag to its holder.
 */
#include "global/engchan/setupturns.h"

#include <condition_variable>
#include <mutex>

namespace kvx {
namespace {

struct Turns {
  std::mutex lock;
  std::condition_variable given;
  bool taken = false;
};

Turns& turns() {
  static Turns state;
  return state;
}

}  // namespace

bool TakeSetUpTurn(std::chrono::milliseconds wait) {
  Turns& t = turns();
  std::unique_lock<std::mutex> hold(t.lock);
  if (!t.given.wait_for(hold, wait, [&] { return !t.taken; })) return false;
  t.taken = true;
  return true;
}

void GiveSetUpTurn() {
  Turns& t = turns();
  {
    std::lock_guard<std::mutex> hold(t.lock);
    t.taken = false;
  }
  // Notifying after the unlock lets the woken waiter take the mutex at once.
  t.given.notify_one();
}

bool SetUpTurnTaken() {
  Turns& t = turns();
  std::lock_guard<std::mutex> hold(t.lock);
  return t.taken;
}

}  // namespace kvx
