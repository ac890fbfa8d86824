// Read-ahead of the notification connection.
//
// One receive takes whatever has arrived (up to the buffer's capacity) into
// a buffer held here; the frames are then taken from it one by one through
// the notification reader, which keeps every check of what the peer
// announced (lengths, the application's buffer). A frame split across
// receives is completed by the next ones; several frames that arrived
// together cost one receive. The data of a frame that still needs as much
// as the capacity or more is received in place, at the reader's own span,
// so that large frames are not copied twice.
//
// Every copy out of the buffer is bounded by the span the reader offers,
// and every receive by the room offered here.
#pragma once

#include <cstddef>
#include <memory>

#include "client/notifyreader.h"

class CReadAhead {
 public:
  static constexpr size_t kDefaultCapacity = 64 * 1024;

  explicit CReadAhead(size_t capacity = kDefaultCapacity) : m_capacity(capacity > 0 ? capacity : 1) {}

  // Moves held bytes into the reader until it completes a frame (Frame),
  // finds it bad (Bad) or the held bytes run out (More).
  CNotifyReader::Step Drain(CNotifyReader& reader);

  // Where the next receive goes (called when Drain returned More, so
  // nothing is held): the reader's own span when it still needs the
  // capacity or more, else the held buffer. len is 0 only when no room can
  // be had (the reader needs nothing, or no memory).
  CNotifyReader::Span Room(CNotifyReader& reader);
  // n bytes were received at the last Room(); the step of the reader after
  // taking them (Drain included).
  CNotifyReader::Step Received(CNotifyReader& reader, size_t n);

  // True when the held bytes hold a whole frame, or a header that the
  // reader will refuse: the next frame can be read without a receive.
  bool HoldsFrame(bool swap) const;
  size_t Held() const { return m_end - m_start; }
  // Drops the held bytes (a new connection).
  void Clear() { m_start = m_end = 0; }

 private:
  std::unique_ptr<unsigned char[]> m_buffer;  // allocated at the first receive into it
  size_t m_capacity;
  size_t m_start = 0;  // the held bytes are [m_start, m_end)
  size_t m_end = 0;
  size_t m_roomLen = 0;   // length of the last room offered
  bool m_inPlace = false;  // the last room was the reader's span
};
