// Reply and notification frames (CInFrame).
//
// A frame is a byte image in the wire's little-endian order:
//   0 total length (40 + data) | 4 data kind or reply value | 8 data length |
//   12 notification id | 16 wparam | 20 lparam | 24 flags | 28, 32 reserved |
//   36 data | 4 spare bytes
// The server builds its mode and server-information replies with
// MakeCopyDataTrm and sends them in pieces with BytePtrToWrite and Write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/wireproto.h"

// The header of a reply or notification frame; data and spare bytes follow
// it in the same buffer. Only ever accessed as bytes.
struct _InFrame {
  unsigned char header[kvx::wire::kInHeaderSize];
};
using _SpeechNotifyTrm = _InFrame;

// The data of a WPN_DATA notification as it is handed to a message target
// (through the lparam of SendMessage) and to MakeMsgTrm.
struct WPNDataRecord {
  uint32_t kind;
  uint32_t length;
  unsigned char* data;  // the receiver may convert samples in place
};

class CInFrame {
 public:
  CInFrame() = default;
  CInFrame(const CInFrame&) = delete;
  CInFrame& operator=(const CInFrame&) = delete;

  // Makes the buffer hold a frame of len data bytes (total 40 + len, data
  // length len); sent offset 0. Null when it cannot grow; the frame held
  // before stays allocated.
  _InFrame* AllocTrm(unsigned long len);
  // AllocTrm(len), the data at offset 36, value at 4, reserved at 28.
  _InFrame* MakeCopyDataTrm(unsigned long len, const void* data, unsigned long value,
                            unsigned long reserved);
  // A notification frame. For WPN_DATA, lparam may carry the address of a
  // WPNDataRecord whose bytes become the frame's data; the wire's lparam
  // word is then 0 (no address leaves the process).
  _InFrame* MakeMsgTrm(unsigned id, unsigned wparam, long lparam, unsigned long flags,
                       unsigned long reserved);

  // Partial sending: the bytes still to send (null and *n = 0 when none).
  const unsigned char* BytePtrToWrite(unsigned long* n) const;
  // Adds n to the sent offset; returns the bytes still to send.
  unsigned long Write(int n);
  void Rewind() { m_sent = 0; }

  // Reverses the byte order of the nine header words.
  void Swap();

  _InFrame* Frame() { return m_buffer.empty() ? nullptr : reinterpret_cast<_InFrame*>(m_buffer.data()); }
  unsigned char* Bytes() { return m_buffer.data(); }
  const unsigned char* Bytes() const { return m_buffer.data(); }
  uint32_t Capacity() const { return static_cast<uint32_t>(m_buffer.size()); }
  uint32_t Total() const;
  uint32_t Word(size_t offset) const;

 private:
  std::vector<unsigned char> m_buffer;
  uint32_t m_sent = 0;
};

// Reverses the byte order of the nine header words of a frame image.
void SwapInFrameHeader(unsigned char* header);
