// The sample queue of a channel's audio output (see audioqueue.h).
#include "global/engchan/audioqueue.h"

#include <algorithm>
#include <cstring>

bool AudioQueue::Put(const void* data, size_t n) {
  if (n > m_ring.size() - m_fill) {
    if (n <= m_ring.size() / 2) return false;
    // With 30000 bytes queued in a 65536-byte ring, a 40000-byte item needs 70000, so the ring
    // doubles to 131072.
    Grow(m_fill + n);
  }
  const auto* src = static_cast<const uint8_t*>(data);
  // Worked out only after Grow, which moves the oldest byte to index 0. With head 60000 and fill
  // 4000 in 65536 bytes, tail is 64000, so 3000 bytes go in as 1536 at the end and 1464 at the
  // start.
  size_t tail = (m_head + m_fill) % m_ring.size();
  for (size_t left = n; left > 0;) {
    const size_t chunk = std::min(left, m_ring.size() - tail);
    if (src != nullptr) {
      std::memcpy(m_ring.data() + tail, src, chunk);
      src += chunk;
    } else {
      std::memset(m_ring.data() + tail, 0, chunk);
    }
    tail = (tail + chunk) % m_ring.size();
    left -= chunk;
  }
  m_fill += n;
  return true;
}

size_t AudioQueue::Take(void* out, size_t n) {
  n = std::min(n, m_fill);
  auto* dst = static_cast<uint8_t*>(out);
  for (size_t left = n; left > 0;) {
    const size_t chunk = std::min(left, m_ring.size() - m_head);
    std::memcpy(dst, m_ring.data() + m_head, chunk);
    dst += chunk;
    m_head = (m_head + chunk) % m_ring.size();
    left -= chunk;
  }
  m_fill -= n;
  if (m_fill == 0) m_head = 0;
  return n;
}

void AudioQueue::Grow(size_t needed) {
  size_t size = m_ring.size();
  while (size < needed) size *= 2;
  std::vector<uint8_t> bigger(size);
  // Kept because Take counts m_fill down to 0. Take copies oldest first, so wrapped data ends up
  // contiguous from index 0.
  const size_t n = m_fill;
  Take(bigger.data(), n);
  m_ring.swap(bigger);
  m_head = 0;
  m_fill = n;
}
