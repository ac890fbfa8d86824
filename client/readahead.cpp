#include "client/readahead.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "client/wireproto.h"

using namespace kvx::wire;
using Step = CNotifyReader::Step;

Step CReadAhead::Drain(CNotifyReader& reader) {
  while (m_start < m_end) {
    const CNotifyReader::Span span = reader.Next();
    if (span.len == 0) return Step::Bad;  // a reader that wants nothing more has its frame already
    const size_t n = std::min(span.len, m_end - m_start);
    std::memcpy(span.ptr, m_buffer.get() + m_start, n);
    m_start += n;
    const Step step = reader.Commit(n);
    if (step != Step::More) return step;
  }
  Clear();
  return Step::More;
}

CNotifyReader::Span CReadAhead::Room(CNotifyReader& reader) {
  m_roomLen = 0;
  const CNotifyReader::Span span = reader.Next();
  if (span.len == 0 || m_start != m_end) return {nullptr, 0};
  m_inPlace = span.len >= m_capacity;
  if (!m_inPlace && !m_buffer) {
    // Not cleared: only bytes received into it are read, and a channel
    // that opens pays for no more pages than its notifications fill.
    m_buffer.reset(new (std::nothrow) unsigned char[m_capacity]);
    if (!m_buffer) m_inPlace = true;  // without a buffer every byte goes in place
  }
  if (m_inPlace) {
    m_roomLen = span.len;
    return span;
  }
  Clear();
  m_roomLen = m_capacity;
  return {m_buffer.get(), m_capacity};
}

Step CReadAhead::Received(CNotifyReader& reader, size_t n) {
  if (n > m_roomLen) return Step::Bad;
  m_roomLen = 0;
  if (m_inPlace) return reader.Commit(n);
  m_start = 0;
  m_end = n;
  return Drain(reader);
}

bool CReadAhead::HoldsFrame(bool swap) const {
  if (Held() < 4) return false;
  const uint32_t total = get_word(m_buffer.get() + m_start, swap);
  return total < kInBaseSize || total > kMaxInFrameTotal || Held() >= total;
}
