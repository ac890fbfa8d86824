// Sizing of coded harmonic-plus-noise packets (see hnm_packet.h).
#include "tessara/hnm/hnm_packet.h"

#include <cstddef>

#include "base/byteio.h"

namespace {

// Reads bit fields least significant bit first from a bounded byte array.
class BitReader {
 public:
  BitReader(const uint8_t* data, int length)
      : m_data(data), m_bits(length > 0 ? static_cast<int64_t>(length) * 8 : 0) {}

  // The next field of width bits (at most 32); false when it runs past the end.
  bool Read(int width, uint32_t* value) {
    if (m_pos + width > m_bits) return false;
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<uint32_t>(BitAt(m_pos + i)) << i;
    m_pos += width;
    *value = v;
    return true;
  }
  bool Skip(int width) {
    if (m_pos + width > m_bits) return false;
    m_pos += width;
    return true;
  }
  int BitAt(int64_t pos) const { return (m_data[pos >> 3] >> (pos & 7)) & 1; }
  int64_t ByteAlignedPosition() const { return (m_pos + 7) / 8; }

 private:
  const uint8_t* m_data;
  int64_t m_bits;
  int64_t m_pos = 0;
};

// What the table says about one index: the frame factor and the number of
// bits of a full and of a reduced frame's coefficients.
struct TableBlock {
  int factor;
  int full_bits;
  int reduced_bits;
};

bool read_table_block(const uint8_t* table, int table_size, int index, TableBlock* block) {
  if (table == nullptr || table_size <= HNM_TAB_COEFS_OFFSET) return false;
  const int n = table[HNM_TAB_COEFS_OFFSET];
  if (n <= HNM_REDUCED_GAP) return false;
  const int block_size = 6 * n - 41;
  const int64_t start = HNM_TAB_BLOCKS_OFFSET + static_cast<int64_t>(index) * block_size;
  if (start + block_size > table_size) return false;
  const uint8_t* b = table + start;
  block->factor = b[0];
  const uint8_t* triples = b + 1;  // u8 width, u16 offset
  block->full_bits = 0;
  for (int i = 0; i < n; ++i) block->full_bits += triples[3 * i];
  block->reduced_bits = 0;
  for (int i = 0; i < n - HNM_REDUCED_GAP; ++i) block->reduced_bits += triples[3 * (n + i)];
  return true;
}

}  // namespace

int hnm_packet_samples(const uint8_t* packet, int length, const uint8_t* table, int table_size,
                       uint16_t rate) {
  if (packet == nullptr || length <= 0) return -1;
  BitReader header(packet, length);
  uint32_t index = 0;
  uint32_t flag = 0;
  uint32_t duration = 0;
  bool has_duration = false;
  if (!header.Read(6, &index) || !header.Read(1, &flag)) return -1;
  if (flag == 0) {
    if (!header.Read(15, &duration)) return -1;
    has_duration = true;
  }
  if (!header.Read(1, &flag)) return -1;
  if (flag == 0 && !header.Skip(18)) return -1;  // start and end F0
  if (!header.Read(1, &flag)) return -1;
  if (flag == 0 && !header.Skip(16)) return -1;  // energy values

  TableBlock block;
  if (!read_table_block(table, table_size, static_cast<int>(index), &block)) return -1;

  // Count the frames: each is a flag bit (1 full, 0 reduced) followed by its
  // coefficient fields. Fewer than 8 bits left can only be padding.
  const int64_t start = header.ByteAlignedPosition();
  const int remaining = length - static_cast<int>(start);
  BitReader frames(packet + start, remaining);
  const int64_t limit = static_cast<int64_t>(remaining) * 8 - 8;
  int64_t count = 0;
  for (int64_t pos = 0; pos < limit; ++count) {
    pos += 1 + (frames.BitAt(pos) ? block.full_bits : block.reduced_bits);
  }
  if (count == 0) return 0;

  if (!has_duration) duration = static_cast<uint16_t>(count * block.factor * 5);
  const int64_t samples = static_cast<int64_t>(duration) * rate / 1000;
  return static_cast<int>(count * (samples / count));
}

int hnm_tab_analysis_rate(const uint8_t* table, int table_size) {
  if (table == nullptr || table_size < HNM_TAB_RATE_OFFSET + 2) return 0;
  return kvx::get_le16(table + HNM_TAB_RATE_OFFSET);
}
