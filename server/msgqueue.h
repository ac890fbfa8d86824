// A message queue of the server's loops: engine threads and client
// connections post small messages ({id, wparam, lparam}) that the loop
// hands to the queue's own SendMessage.
#pragma once

#include <deque>

#include "base/critsec.h"
#include "base/dispatch.h"

// Remove the client connection given as lparam (wparam 0).
inline constexpr unsigned int MSG_REMOVE_CONTEXT = 1027;
// The budget of unfinished frames took the bytes of the connection given as
// lparam back (wparam 0): close it.
inline constexpr unsigned int MSG_CLOSE_CONTEXT = 1028;
// The engine start of the connection given as lparam (wparam 0) is done:
// answer its open.
inline constexpr unsigned int MSG_ENGINE_STARTED = 1029;

class CMsgQueue : public CMsgTarget {
 public:
  CMsgQueue() : m_lock(true) {}

  // Appends a message; callable from any thread. Returns 1.
  int PostMessage(unsigned int id, unsigned int wparam, long lparam) override;
  // Takes the oldest message and hands it to SendMessage: 1 when a message
  // was taken, 0 when the queue was empty. The message is handled after the
  // queue lock was released, so a handler may post and may wait for other
  // threads that post.
  int ProcessMessage();

  bool Empty();

 private:
  struct Message {
    unsigned int id;
    unsigned int wparam;
    long lparam;
  };

  critsec m_lock;
  std::deque<Message> m_messages;
};
