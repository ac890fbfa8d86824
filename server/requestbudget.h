// The server-wide budget of bytes held in unfinished request frames, and
// the time a client has to finish a frame once its first bytes arrived.
// Each connection may hold a frame of up to 16 MiB; the budget keeps many
// connections that never finish theirs from taking the server's memory.
//
// The budget counts the request buffers that grew past their initial size.
// When it is full, the connections that hold it give way, never the ones
// that ask for little: a buffer of an ordinary frame (a request header and
// a text) is always granted, and to make room the holder of the most bytes
// is closed first. A connection that would itself hold the most is refused
// instead. The holders stay within the limit at all times.
// Shared by the server's loops: every operation takes the budget's lock, and
// an evicted holder is told under it (from whichever loop asked for room).
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <utility>

// A connection that holds bytes of the budget.
class CBudgetHolder {
 public:
  // The budget took the holder's bytes back to make room for another
  // connection: the holder ends its connection and frees its buffer. Its
  // bytes are no longer counted; giving them back again does nothing.
  // Called with the budget locked, possibly on another holder's thread
  // (the lock is recursive: the holder may give its bytes back from here).
  virtual void OnBudgetEvicted(size_t held) = 0;

 protected:
  ~CBudgetHolder() = default;
};

class CRequestBudget {
 public:
  static constexpr size_t kDefaultBytes = size_t{64} << 20;
  static constexpr int kDefaultDeadlineMs = 30000;
  // A buffer of at most this size holds a frame of ordinary size: it is
  // always granted, at the cost of the largest holders.
  static constexpr size_t kOrdinaryBytes = 64 * 1024;

  explicit CRequestBudget(size_t limit = kDefaultBytes, int deadlineMs = kDefaultDeadlineMs)
      : m_limit(limit), m_deadlineMs(deadlineMs) {}

  CRequestBudget(const CRequestBudget&) = delete;
  CRequestBudget& operator=(const CRequestBudget&) = delete;

  // Sets what the holder holds to bytes. Giving bytes back always succeeds.
  // When more does not fit, the largest other holders are evicted until it
  // does, unless the holder would then hold the most of all (and asks for
  // more than an ordinary frame): false, nothing changed, and the holder
  // is expected to end its connection.
  bool Hold(CBudgetHolder* holder, size_t bytes);
  // Gives back everything the holder holds (a holder that holds nothing, or
  // was evicted, is not known).
  void Release(CBudgetHolder* holder) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Set(holder, 0);
  }

  size_t Held() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_held;
  }
  size_t HeldBy(const CBudgetHolder* holder) const;
  size_t Limit() const { return m_limit; }
  int DeadlineMs() const { return m_deadlineMs; }

 private:
  size_t HeldLocked(const CBudgetHolder* holder) const;
  void Set(CBudgetHolder* holder, size_t bytes);
  // The holder of the most bytes other than the one given; null when none.
  CBudgetHolder* LargestOther(const CBudgetHolder* holder) const;

  const size_t m_limit;
  const int m_deadlineMs;
  mutable std::recursive_mutex m_lock;
  size_t m_held = 0;
  std::map<const CBudgetHolder*, size_t> m_byHolder;  // holders of more than 0 bytes
  std::set<std::pair<size_t, CBudgetHolder*>> m_bySize;
};
