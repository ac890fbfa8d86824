// The bytes of a fuzz input read in turn: one byte at a time (0 once they
// are used up) or a string of n bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kvx::test {

class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  int byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  std::string bytes(size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += static_cast<char>(byte());
    return out;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

}  // namespace kvx::test
