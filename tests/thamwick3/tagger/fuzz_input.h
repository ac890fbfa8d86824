// Reading a fuzz input as a sequence of small fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tagtest {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // A text of at most limit bytes, its length read first.
  std::string text(size_t limit) {
    const size_t length = std::min<size_t>(byte() % (limit + 1), m_size - m_at);
    std::string out(reinterpret_cast<const char*>(m_data + m_at), length);
    m_at += length;
    return out;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace tagtest
