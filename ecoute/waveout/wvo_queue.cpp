// The sample queue of the audio output (see wvo_queue.h).
#include "ecoute/waveout/wvo_queue.h"

#include <algorithm>
#include <cstring>

// Queues bytes in a ring, whole blocks or nothing; a null data pointer queues zeros. Put and Take
// split their copies where the ring wraps.
bool WvoQueue::Put(const void* data, size_t n) {
  if (n > ring_.size() - fill_) {
    // With 700 of 1000 bytes used, a block of 400 is refused until room appears, but one of 600
    // grows the ring to 2000.
    if (n <= ring_.size() / 2) return false;
    Grow(fill_ + n);
  }
  const auto* src = static_cast<const uint8_t*>(data);
  size_t tail = (head_ + fill_) % ring_.size();
  for (size_t left = n; left > 0;) {
    const size_t chunk = std::min(left, ring_.size() - tail);
    if (src != nullptr) {
      std::memcpy(ring_.data() + tail, src, chunk);
      src += chunk;
    } else {
      std::memset(ring_.data() + tail, 0, chunk);
    }
    tail = (tail + chunk) % ring_.size();
    left -= chunk;
  }
  fill_ += n;
  return true;
}

size_t WvoQueue::Take(void* out, size_t n) {
  n = std::min(n, fill_);
  auto* dst = static_cast<uint8_t*>(out);
  for (size_t left = n; left > 0;) {
    const size_t chunk = std::min(left, ring_.size() - head_);
    std::memcpy(dst, ring_.data() + head_, chunk);
    dst += chunk;
    head_ = (head_ + chunk) % ring_.size();
    left -= chunk;
  }
  fill_ -= n;
  if (fill_ == 0) head_ = 0;
  return n;
}

void WvoQueue::Grow(size_t needed) {
  size_t size = ring_.size();
  while (size < needed) size *= 2;
  std::vector<uint8_t> bigger(size);
  const size_t n = fill_;
  // Take unwraps the content to the start of the new buffer but also empties the counters, hence
  // fill_ is restored from n.
  Take(bigger.data(), n);
  ring_.swap(bigger);
  head_ = 0;
  fill_ = n;
}
