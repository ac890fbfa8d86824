/*
 * Builds reply and notification frames in one reusable byte buffer and tracks how much of the
 * current frame has been sent. Both Make methods go through AllocTrm, which sets the lengths and
 * resets the sent offset, then fill in data and header words. A sender alternates BytePtrToWrite
 * and Write until nothing is left. The buffer never shrinks, so the frame's size comes from its
 * total word and not from Capacity.
 */
#include "client/inframe.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"

using namespace kvx::wire;

_InFrame* CInFrame::AllocTrm(unsigned long len) {
  m_sent = 0;
  if (len > kMaxFrameData) return nullptr;
  const size_t needed = kInBaseSize + len;
  if (m_buffer.size() < needed) {
    try {
      // New bytes are zero, reserved words included.
      m_buffer.resize(needed, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  kvx::put_le32(&m_buffer[kInTotal], static_cast<uint32_t>(needed));
  kvx::put_le32(&m_buffer[kInDataLength], static_cast<uint32_t>(len));
  // The spare bytes follow the data directly and may hold data from an earlier, longer frame. With
  // 5 data bytes the total is 45 and bytes 41 to 44 are cleared.
  std::memset(&m_buffer[kInHeaderSize + len], 0, kSpareSize);
  return Frame();
}

_InFrame* CInFrame::MakeCopyDataTrm(unsigned long len, const void* data, unsigned long value,
                                    unsigned long reserved) {
  // Checked before AllocTrm, so a rejected call leaves the current frame and its sent offset
  // untouched.
  if (len > 0 && data == nullptr) return nullptr;
  if (AllocTrm(len) == nullptr) return nullptr;
  if (len > 0) std::memcpy(&m_buffer[kInHeaderSize], data, len);
  kvx::put_le32(&m_buffer[kInValue], static_cast<uint32_t>(value));
  kvx::put_le32(&m_buffer[kInReserved28], static_cast<uint32_t>(reserved));
  kvx::put_le32(&m_buffer[kInReserved32], 0);
  return Frame();
}

_InFrame* CInFrame::MakeMsgTrm(unsigned id, unsigned wparam, long lparam, unsigned long flags,
                               unsigned long reserved) {
  // lparam is read as an address only for WPN_DATA; with 0 there, the frame goes out without data.
  const auto* record =
      id == WPN_DATA && lparam != 0 ? reinterpret_cast<const WPNDataRecord*>(lparam) : nullptr;
  if (record != nullptr) {
    if (record->length > 0 && record->data == nullptr) return nullptr;
    if (AllocTrm(record->length) == nullptr) return nullptr;
    if (record->length > 0) std::memcpy(&m_buffer[kInHeaderSize], record->data, record->length);
    kvx::put_le32(&m_buffer[kInValue], record->kind);
    lparam = 0;
  } else {
    if (AllocTrm(0) == nullptr) return nullptr;
    kvx::put_le32(&m_buffer[kInValue], 0);
  }
  kvx::put_le32(&m_buffer[kInId], id);
  kvx::put_le32(&m_buffer[kInWparam], wparam);
  kvx::put_le32(&m_buffer[kInLparam], static_cast<uint32_t>(lparam));
  kvx::put_le32(&m_buffer[kInFlags], static_cast<uint32_t>(flags));
  kvx::put_le32(&m_buffer[kInReserved28], static_cast<uint32_t>(reserved));
  kvx::put_le32(&m_buffer[kInReserved32], 0);
  return Frame();
}

uint32_t CInFrame::Total() const {
  return m_buffer.empty() ? 0 : kvx::get_le32(&m_buffer[kInTotal]);
}

uint32_t CInFrame::Word(size_t offset) const {
  if (m_buffer.size() < offset + 4) return 0;
  return kvx::get_le32(&m_buffer[offset]);
}

const unsigned char* CInFrame::BytePtrToWrite(unsigned long* n) const {
  const uint32_t total = Total();
  // The total must also fit the buffer, so a damaged or byte-swapped total word yields null and
  // not a range past the end.
  if (m_sent < total && total <= m_buffer.size()) {
    *n = total - m_sent;
    return &m_buffer[m_sent];
  }
  *n = 0;
  return nullptr;
}

unsigned long CInFrame::Write(int n) {
  const uint32_t total = Total();
  // The sum is formed in 64 bits and capped at the total. With a total of 45, Write(30) returns 15
  // and a following Write(20) returns 0.
  if (n > 0) m_sent = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{m_sent} + n, total));
  return m_sent < total ? total - m_sent : 0;
}

// The total word is reversed too, so Total and the sending methods need a second Swap before they
// work on this frame again. The data bytes are not converted.
void CInFrame::Swap() {
  if (m_buffer.size() >= kInHeaderSize) SwapInFrameHeader(m_buffer.data());
}

void SwapInFrameHeader(unsigned char* header) {
  for (size_t off = 0; off < kInHeaderSize; off += 4) swap32_at(header + off);
}
