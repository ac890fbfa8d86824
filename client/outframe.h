// Request frames: the builder the client uses (COutFrame) and the checked
// parser of a received frame (used by the server and by tests).
//
// A frame is a byte image in the wire's little-endian order:
//   0 total length | 4 base size (60) | 8 request code | 12 channel handle |
//   16 word 16 | 20 command character, 3 zero bytes | 24 word 24 |
//   28 reserved | 32 word 32 | 36 reserved | 40 four item lengths |
//   56 items, packed | 4 spare bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/wireproto.h"

// The header of a request frame as it travels; items and spare bytes follow
// it in the same buffer. Only ever accessed as bytes.
struct _WPTrm {
  unsigned char header[kvx::wire::kReqHeaderSize];
};

// Builds one request frame at a time; reused for every request of a stub.
class COutFrame {
 public:
  // Capacity 1084 bytes for size -1, else size + 60.
  explicit COutFrame(int size = -1);
  COutFrame(const COutFrame&) = delete;
  COutFrame& operator=(const COutFrame&) = delete;

  // No items, every byte 0, total and base size 60.
  void Clear();
  // Appends an item; 0 when four items are there or the buffer cannot grow
  // (the frame keeps what it had), else 1.
  int AddData(const void* data, unsigned long len);
  // Stores the total length and returns the frame, ready to send.
  _WPTrm* GetWPTrm();

  // A header word at its offset (kvx::wire::kReq*), in host value.
  void SetWord(size_t offset, uint32_t value);
  void SetCommand(char command);

  int InitOk() const { return m_frame.empty() ? 0 : 1; }

  uint32_t Capacity() const { return m_capacity; }
  uint32_t ItemCount() const { return m_itemCount; }
  // Total length of the frame as GetWPTrm stores it.
  uint32_t Total() const { return m_dataBytes + static_cast<uint32_t>(kvx::wire::kReqBaseSize); }

  // Reverses the byte order of the header words of frame in place (the
  // command character at offset 20 stays). Returns the total length read
  // before the conversion.
  static uint32_t SwapWPTrm(_WPTrm* frame);

 private:
  bool Grow(uint64_t needed);

  uint32_t m_capacity = 0;
  uint32_t m_itemCount = 0;
  uint32_t m_dataBytes = 0;
  std::vector<unsigned char> m_frame;
};

// A request frame checked and decoded (host values; items point into the
// parsed buffer).
struct WPTrmView {
  uint32_t total = 0;
  uint32_t code = 0;
  uint32_t handle = 0;
  uint32_t word16 = 0;
  unsigned char command = 0;
  uint32_t word24 = 0;
  uint32_t word32 = 0;
  std::span<const unsigned char> items[kvx::wire::kReqMaxItems];
};

enum class FrameCheck { Ok, Short, Bad };

// Checks a little-endian request frame of len bytes: the total length is at
// least 60, at most the protocol's maximum and no more than len; the item
// lengths fit inside the total. Short: fewer bytes than the total announces.
FrameCheck ParseWPTrm(const unsigned char* buf, size_t len, WPTrmView& out);
