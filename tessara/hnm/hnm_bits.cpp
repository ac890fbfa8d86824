// Least-significant-bit-first bit fields (see hnm_bits.h).
#include "tessara/hnm/hnm_bits.h"

bool HnmBitReader::read(int width, uint32_t* value) {
  // A refused read leaves both the position and *value untouched, while a width of 0 succeeds and
  // gives 0.
  if (width < 0 || width > 32 || m_pos + width > m_bits) return false;
  uint32_t v = 0;
  for (int i = 0; i < width;) {
    const int64_t pos = m_pos + i;
    const int shift = static_cast<int>(pos & 7);
    // Takes what the current byte still holds, at most 8 bits. Five bits from position 6 come as
    // two from the first byte, then three from the next, shifted up by 2.
    const int take = width - i < 8 - shift ? width - i : 8 - shift;
    const uint32_t bits = (static_cast<uint32_t>(m_data[pos >> 3]) >> shift) & ((1u << take) - 1u);
    v |= bits << i;
    i += take;
  }
  m_pos += width;
  *value = v;
  return true;
}

bool HnmBitReader::skip(int64_t width) {
  if (width < 0 || m_pos + width > m_bits) return false;
  m_pos += width;
  return true;
}

void HnmBitWriter::put(uint32_t value, int width) {
  for (int i = 0; i < width; ++i) {
    const int64_t pos = m_bits + i;
    // New bytes start as zero because only set bits are written below.
    if (static_cast<size_t>(pos >> 3) >= m_bytes.size()) m_bytes.resize(static_cast<size_t>((pos >> 3) + 1), 0);
    if ((value >> i) & 1u) m_bytes[static_cast<size_t>(pos >> 3)] |= static_cast<uint8_t>(1u << (pos & 7));
  }
  m_bits += width;
  m_bytes.resize(static_cast<size_t>((m_bits + 7) / 8), 0);
}

void HnmBitWriter::copy(const uint8_t* data, int64_t from, int64_t count) {
  // Whole bytes first when both sides are aligned, then the remaining bits.
  if ((from & 7) == 0 && (m_bits & 7) == 0) {
    const int64_t whole = count / 8;
    // Appending at the end is right only because m_bytes holds exactly m_bits / 8 bytes here.
    m_bytes.insert(m_bytes.end(), data + from / 8, data + from / 8 + whole);
    m_bits += whole * 8;
    from += whole * 8;
    count -= whole * 8;
  }
  // Copying 20 bits from position 8 leaves 4 for this loop, starting at 24.
  for (int64_t i = 0; i < count; ++i) put(static_cast<uint32_t>((data[(from + i) >> 3] >> ((from + i) & 7)) & 1), 1);
}

