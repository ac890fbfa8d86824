// The sample queue of a channel's audio output: a byte ring that holds 16-bit
// linear audio between the synthesiser and the client.
//
// An item that does not fit is refused, so that the caller holds it and
// waits for the client, unless it is larger than half of the ring: such an
// item could never fit while a block is waiting, so the ring grows for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class AudioQueue {
 public:
  static constexpr size_t kInitialSize = 65536;

  AudioQueue() : m_ring(kInitialSize) {}

  size_t size() const { return m_fill; }
  size_t capacity() const { return m_ring.size(); }
  bool empty() const { return m_fill == 0; }
  bool below_half() const { return m_fill < m_ring.size() / 2; }

  // Appends n bytes (zeros when data is null): true, or false when they do
  // not fit and are not larger than half of the ring.
  bool Put(const void* data, size_t n);
  // Moves at most n bytes to out; returns how many.
  size_t Take(void* out, size_t n);
  void Clear() { m_head = m_fill = 0; }

 private:
  void Grow(size_t needed);

  std::vector<uint8_t> m_ring;
  size_t m_head = 0;  // oldest byte
  size_t m_fill = 0;
};
