// Incremental reader of notification frames.
//
// The notification connection is non-blocking: a frame may arrive in any
// number of pieces. The reader says where the next bytes go (Next) and takes
// the count actually received (Commit), checking what the peer announced
// before anything is stored: the total length lies between 40 and the
// protocol's maximum and the data length is exactly the total less 40.
//
// The data of a frame goes to the application's buffer when one is given
// and it can hold the data, else to the reader's own buffer; the spare bytes
// never reach the application's buffer. Once a frame is complete its header
// words are in host values (converted when the peer has the other byte
// order) and the data is at Data().
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/wireproto.h"

class CNotifyReader {
 public:
  enum class Step { More, Frame, Bad };
  struct Span {
    unsigned char* ptr;
    size_t len;
  };

  CNotifyReader();

  void SetSwap(bool swap) { m_swap = swap; }
  // The application's buffer for the data of the following frames (null:
  // the reader's own). Taken into use at the next frame's header.
  void UseUserBuffer(unsigned char* buffer, uint32_t capacity);

  // Where the next received bytes go; len > 0 until the frame is complete.
  Span Next();
  // n bytes were written at Next().ptr.
  Step Commit(size_t n);
  // Starts the next frame.
  void Reset();

  // The complete frame's header words and data (valid after Commit
  // returned Frame).
  uint32_t Word(size_t offset) const;
  unsigned char* Data() const { return m_data; }
  uint32_t DataLength() const { return m_dataLength; }
  bool DataInUserBuffer() const { return m_data != nullptr && m_data == m_userInUse; }

 private:
  Step HeaderDone();

  std::vector<unsigned char> m_buffer;  // header, data when not in the user buffer, spare
  unsigned char m_spare[kvx::wire::kSpareSize] = {};
  unsigned char* m_user = nullptr;
  uint32_t m_userCapacity = 0;
  unsigned char* m_userInUse = nullptr;
  unsigned char* m_data = nullptr;
  uint32_t m_total = 0;
  uint32_t m_dataLength = 0;
  size_t m_received = 0;
  bool m_swap = false;
};
