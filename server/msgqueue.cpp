/*
 * Posting and taking both go through one locked deque, appending at the back and removing from the
 * front, so messages are taken in the order they were posted.
 */
#include "server/msgqueue.h"

#include <mutex>

int CMsgQueue::PostMessage(unsigned int id, unsigned int wparam, long lparam) {
  std::lock_guard<critsec> hold(m_lock);
  m_messages.push_back({id, wparam, lparam});
  return 1;
}

int CMsgQueue::ProcessMessage() {
  Message message;
  {
    std::lock_guard<critsec> hold(m_lock);
    if (m_messages.empty()) return 0;
    message = m_messages.front();
    m_messages.pop_front();
  }
  SendMessage(message.id, message.wparam, message.lparam);
  return 1;
}

bool CMsgQueue::Empty() {
  std::lock_guard<critsec> hold(m_lock);
  return m_messages.empty();
}
