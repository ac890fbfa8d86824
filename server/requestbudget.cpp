/*
 * Grants or refuses bytes against one limit and evicts the largest other holders when an ask does
 * not fit. Two indexes describe the same holdings, one by holder for lookup and one by size for
 * choosing whom to evict; Set changes both together with the running total.
 */
#include "server/requestbudget.h"

bool CRequestBudget::Hold(CBudgetHolder* holder, size_t bytes) {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  const size_t mine = HeldLocked(holder);
  if (bytes <= mine) {
    Set(holder, bytes);
    return true;
  }
  // The new amount replaces the old one: with a limit of 100, 90 held and 20 of them the asker's,
  // asking for 40 makes 110 and needs an eviction.
  while (m_held - mine + bytes > m_limit) {
    CBudgetHolder* victim = LargestOther(holder);
    if (victim == nullptr) return false;
    const size_t held = HeldLocked(victim);
    if (bytes > kOrdinaryBytes && held <= bytes) return false;  // the asker would hold the most
    // Cleared before the callback, so a Release made from inside it finds nothing to subtract
    // again.
    Set(victim, 0);
    victim->OnBudgetEvicted(held);
  }
  Set(holder, bytes);
  return true;
}

size_t CRequestBudget::HeldBy(const CBudgetHolder* holder) const {
  std::lock_guard<std::recursive_mutex> hold(m_lock);
  return HeldLocked(holder);
}

size_t CRequestBudget::HeldLocked(const CBudgetHolder* holder) const {
  const auto it = m_byHolder.find(holder);
  return it != m_byHolder.end() ? it->second : 0;
}

void CRequestBudget::Set(CBudgetHolder* holder, size_t bytes) {
  const auto it = m_byHolder.find(holder);
  if (it != m_byHolder.end()) {
    m_held -= it->second;
    m_bySize.erase({it->second, holder});
    m_byHolder.erase(it);
  }
  if (bytes == 0) return;
  m_byHolder.emplace(holder, bytes);
  m_bySize.emplace(bytes, holder);
  m_held += bytes;
}

CBudgetHolder* CRequestBudget::LargestOther(const CBudgetHolder* holder) const {
  for (auto it = m_bySize.rbegin(); it != m_bySize.rend(); ++it) {
    if (it->second != holder) return it->second;
  }
  return nullptr;
}
