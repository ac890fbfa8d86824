// The server-wide budget of bytes held in unfinished request frames, and
// the time a client has to finish a frame once its first bytes arrived.
// Each connection may hold a frame of up to 16 MiB; the budget keeps many
// connections that never finish theirs from taking the server's memory.
// Used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CRequestBudget {
 public:
  static constexpr size_t kDefaultBytes = size_t{64} << 20;
  static constexpr int kDefaultDeadlineMs = 30000;

  explicit CRequestBudget(size_t limit = kDefaultBytes, int deadlineMs = kDefaultDeadlineMs)
      : m_limit(limit), m_deadlineMs(deadlineMs) {}

  // Changes a connection's share from held to now bytes; false (nothing
  // changed) when the total would pass the limit.
  // Giving bytes back always succeeds.
  bool Update(size_t held, size_t now) {
    const size_t others = m_held - held;
    if (now > held && others + now > m_limit) return false;
    m_held = others + now;
    return true;
  }
  size_t Held() const { return m_held; }
  int DeadlineMs() const { return m_deadlineMs; }

 private:
  size_t m_limit;
  int m_deadlineMs;
  size_t m_held = 0;
};
