/*
 * Assembles one frame at a time from pieces of any size. The caller alternates Next and Commit
 * until a frame is complete, then calls Reset before the following one. m_received alone tells
 * which part is being filled: header, data or spare bytes.
 */
#include "client/notifyreader.h"

#include <new>

#include "base/byteio.h"
#include "client/inframe.h"

using namespace kvx::wire;

CNotifyReader::CNotifyReader() : m_buffer(kInBaseSize, 0) {}

void CNotifyReader::UseUserBuffer(unsigned char* buffer, uint32_t capacity) {
  m_user = capacity > 0 ? buffer : nullptr;
  m_userCapacity = m_user != nullptr ? capacity : 0;
}

void CNotifyReader::Reset() {
  m_received = 0;
  m_total = 0;
  m_dataLength = 0;
  m_data = nullptr;
  m_userInUse = nullptr;
}

CNotifyReader::Span CNotifyReader::Next() {
  if (m_received < kInHeaderSize) {
    // The span stops at the header's end, because the place for the data is chosen only once its
    // length is known.
    return {m_buffer.data() + m_received, kInHeaderSize - m_received};
  }
  const size_t data_end = kInHeaderSize + m_dataLength;
  if (m_received < data_end) {
    return {m_data + (m_received - kInHeaderSize), data_end - m_received};
  }
  if (m_received < m_total) {
    return {m_spare + (m_received - data_end), m_total - m_received};
  }
  return {nullptr, 0};
}

CNotifyReader::Step CNotifyReader::Commit(size_t n) {
  const Span span = Next();
  if (n > span.len) return Step::Bad;
  const size_t before = m_received;
  m_received += n;

  // Runs once, when the fourth byte arrives. The header is still in the peer's byte order here,
  // hence the swap flag.
  if (before < 4 && m_received >= 4) {
    const uint32_t total = get_word(&m_buffer[kInTotal], m_swap);
    if (total < kInBaseSize || total > kMaxInFrameTotal) return Step::Bad;
    m_total = total;
  }
  if (before < kInHeaderSize && m_received == kInHeaderSize) {
    const Step step = HeaderDone();
    if (step != Step::More) return step;
  }
  return m_received >= kInHeaderSize && m_received == m_total ? Step::Frame : Step::More;
}

CNotifyReader::Step CNotifyReader::HeaderDone() {
  if (m_swap) SwapInFrameHeader(m_buffer.data());
  const uint32_t length = kvx::get_le32(&m_buffer[kInDataLength]);
  // For example, a total of 1040 requires a data length of exactly 1000.
  if (length != m_total - kInBaseSize) return Step::Bad;
  m_dataLength = length;

  if (m_user != nullptr && length > 0 && length <= m_userCapacity) {
    m_userInUse = m_user;
    m_data = m_user;
    return Step::More;
  }
  const size_t needed = kInHeaderSize + size_t{length};
  if (m_buffer.size() < needed) {
    try {
      m_buffer.resize(needed);
    } catch (const std::bad_alloc&) {
      return Step::Bad;
    }
  }
  // Taken after the resize, which may move the storage.
  m_data = m_buffer.data() + kInHeaderSize;
  return Step::More;
}

uint32_t CNotifyReader::Word(size_t offset) const {
  return offset + 4 <= kInHeaderSize ? kvx::get_le32(&m_buffer[offset]) : 0;
}
