/*
 * Keeps every deadline in two indexes that change together, one by holder for lookup and one by
 * time for the earliest.
 */
#include "server/framedeadlines.h"

void CFrameDeadlines::Arm(CDeadlineHolder* holder, uint64_t deadlineMs) {
  // The old entry must go first: emplace does not overwrite, so moving 5000 to 8000 would leave
  // 5000 in m_byHolder.
  Disarm(holder);
  m_byHolder.emplace(holder, deadlineMs);
  m_byDeadline.emplace(deadlineMs, holder);
}

void CFrameDeadlines::Disarm(CDeadlineHolder* holder) {
  const auto it = m_byHolder.find(holder);
  if (it == m_byHolder.end()) return;
  m_byDeadline.erase({it->second, holder});
  m_byHolder.erase(it);
}

void CFrameDeadlines::CloseOverdue(uint64_t nowMs) {
  while (!m_byDeadline.empty() && m_byDeadline.begin()->first <= nowMs) {
    CDeadlineHolder* holder = m_byDeadline.begin()->second;
    Disarm(holder);
    holder->OnFrameOverdue();
  }
}

std::optional<uint64_t> CFrameDeadlines::Next() const {
  if (m_byDeadline.empty()) return std::nullopt;
  return m_byDeadline.begin()->first;
}
