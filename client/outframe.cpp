/*
 * Builds request frames in a growable buffer, and checks and splits received ones. Items lie back
 * to back behind the header, and a table in the header holds their lengths, which is all the
 * parser has to find them again. An empty m_frame marks a failed allocation, and the building
 * methods test for it.
 */
#include "client/outframe.h"

#include <cstring>
#include <new>

#include "base/byteio.h"

using namespace kvx::wire;

COutFrame::COutFrame(int size) {
  // Apart from -1, size counts item bytes and the base size is added; other negative values count
  // as 0.
  const uint64_t wanted = size == -1 ? kReqDefaultCapacity
                                     : static_cast<uint64_t>(size < 0 ? 0 : size) + kReqBaseSize;
  if (Grow(wanted)) Clear();
}

void COutFrame::Clear() {
  m_itemCount = 0;
  m_dataBytes = 0;
  if (m_frame.empty()) return;
  // Zeroing also empties the length table, where 0 means no item.
  std::memset(m_frame.data(), 0, m_frame.size());
  kvx::put_le32(&m_frame[kReqTotal], kReqBaseSize);
  kvx::put_le32(&m_frame[kReqBase], kReqBaseSize);
}

bool COutFrame::Grow(uint64_t needed) {
  if (needed <= m_frame.size()) return true;
  if (needed > kMaxRequestTotal) return false;
  try {
    m_frame.resize(static_cast<size_t>(needed), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_capacity = static_cast<uint32_t>(m_frame.size());
  return true;
}

int COutFrame::AddData(const void* data, unsigned long len) {
  if (m_frame.empty() || m_itemCount >= kReqMaxItems) return 0;
  if (len > 0 && data == nullptr) return 0;
  const uint64_t needed = uint64_t{kReqBaseSize} + m_dataBytes + len;
  // Nothing is written before the room is certain, so a refused item leaves the frame as it was.
  if (needed > m_capacity && !Grow(needed)) return 0;
  kvx::put_le32(&m_frame[kReqItemLengths + 4 * m_itemCount], static_cast<uint32_t>(len));
  if (len > 0) std::memcpy(&m_frame[kReqHeaderSize + m_dataBytes], data, len);
  m_dataBytes += static_cast<uint32_t>(len);
  ++m_itemCount;
  return 1;
}

_WPTrm* COutFrame::GetWPTrm() {
  if (m_frame.empty()) return nullptr;
  // AddData does not update the total word, so call this after the last item. Later growth may
  // move the storage behind the returned pointer.
  kvx::put_le32(&m_frame[kReqTotal], Total());
  return reinterpret_cast<_WPTrm*>(m_frame.data());
}

void COutFrame::SetWord(size_t offset, uint32_t value) {
  if (offset + 4 <= kReqHeaderSize && !m_frame.empty()) kvx::put_le32(&m_frame[offset], value);
}

void COutFrame::SetCommand(char command) {
  if (!m_frame.empty()) m_frame[kReqCommand] = static_cast<unsigned char>(command);
}

uint32_t COutFrame::SwapWPTrm(_WPTrm* frame) {
  unsigned char* bytes = frame->header;
  // Read before the swap, while the word is still little-endian.
  const uint32_t total = kvx::get_le32(bytes + kReqTotal);
  for (size_t off = 0; off < kReqHeaderSize; off += 4) {
    // The command is a single byte; swapping its word would move it.
    if (off == kReqCommand) continue;
    swap32_at(bytes + off);
  }
  return total;
}

FrameCheck ParseWPTrm(const unsigned char* buf, size_t len, WPTrmView& out) {
  if (len < 4) return FrameCheck::Short;
  const uint32_t total = kvx::get_le32(buf + kReqTotal);
  if (total < kReqBaseSize || total > kMaxRequestTotal) return FrameCheck::Bad;
  if (len < total) return FrameCheck::Short;

  out = WPTrmView{};
  out.total = total;
  out.code = kvx::get_le32(buf + kReqCode);
  out.handle = kvx::get_le32(buf + kReqHandle);
  out.word16 = kvx::get_le32(buf + kReqWord16);
  out.command = buf[kReqCommand];
  out.word24 = kvx::get_le32(buf + kReqWord24);
  out.word32 = kvx::get_le32(buf + kReqWord32);

  const uint64_t room = total - kReqBaseSize;
  uint64_t offset = 0;
  for (size_t k = 0; k < kReqMaxItems; ++k) {
    const uint32_t item_len = kvx::get_le32(buf + kReqItemLengths + 4 * k);
    if (item_len == 0) continue;
    // With room 10 and items of 6 and 5, the second exceeds the 4 bytes left and the frame is Bad.
    if (item_len > room - offset) return FrameCheck::Bad;
    out.items[k] = std::span<const unsigned char>(buf + kReqHeaderSize + offset, item_len);
    offset += item_len;
  }
  return FrameCheck::Ok;
}
