// The deadlines of the unfinished request frames: only the connections that
// are in the middle of a frame are kept, ordered by deadline, so that the
// main loop finds the overdue ones without visiting every connection.
// Used on the main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

// A connection whose unfinished frame has a deadline.
class CDeadlineHolder {
 public:
  // The frame is past its deadline: the holder ends its connection. It is
  // no longer kept; disarming it again does nothing.
  virtual void OnFrameOverdue() = 0;

 protected:
  ~CDeadlineHolder() = default;
};

class CFrameDeadlines {
 public:
  CFrameDeadlines() = default;
  CFrameDeadlines(const CFrameDeadlines&) = delete;
  CFrameDeadlines& operator=(const CFrameDeadlines&) = delete;

  // The holder's frame must be complete by deadlineMs (a holder already
  // kept moves to the new deadline).
  void Arm(CDeadlineHolder* holder, uint64_t deadlineMs);
  // The holder's frame is complete, or its connection ends.
  void Disarm(CDeadlineHolder* holder);
  // Tells every holder whose deadline is at or before nowMs, earliest
  // first; each is removed before it is told.
  void CloseOverdue(uint64_t nowMs);
  // The earliest deadline, when any frame is unfinished.
  std::optional<uint64_t> Next() const;
  size_t size() const { return m_byHolder.size(); }

 private:
  std::unordered_map<const CDeadlineHolder*, uint64_t> m_byHolder;
  std::set<std::pair<uint64_t, CDeadlineHolder*>> m_byDeadline;
};
