// Bit fields of the coded signal and of packets, packed least significant
// bit first: the first field takes the lowest bits of the first byte, a
// field's least significant bit comes first, and fields run on across byte
// boundaries without alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Reads fields from a bounded byte array; nothing past its end is read.
class HnmBitReader {
 public:
  HnmBitReader(const uint8_t* data, int64_t length)
      : m_data(data), m_bits(data != nullptr && length > 0 ? length * 8 : 0) {}

  // The next field of `width` bits (0 to 32); false when it runs past the end.
  bool read(int width, uint32_t* value);
  bool skip(int64_t width);
  // Bit at an absolute position (inside the array).
  int bit_at(int64_t pos) const { return (m_data[pos >> 3] >> (pos & 7)) & 1; }
  int64_t position() const { return m_pos; }
  int64_t size() const { return m_bits; }
  // Moves to the next byte boundary (stays when already on one).
  void align() { m_pos = (m_pos + 7) / 8 * 8; }

 private:
  const uint8_t* m_data;
  int64_t m_bits;
  int64_t m_pos = 0;
};

// Appends fields to a growing byte array.
class HnmBitWriter {
 public:
  // Writes the low `width` bits of value (0 to 32).
  void put(uint32_t value, int width);
  // Copies `count` bits of a bit array from bit position `from`.
  void copy(const uint8_t* data, int64_t from, int64_t count);
  // Zero bits up to the next byte boundary.
  void align() { m_bits = (m_bits + 7) / 8 * 8; }
  int64_t bits() const { return m_bits; }
  const std::vector<uint8_t>& bytes() const { return m_bytes; }
  std::vector<uint8_t> take() { return std::move(m_bytes); }

 private:
  std::vector<uint8_t> m_bytes;
  int64_t m_bits = 0;
};

