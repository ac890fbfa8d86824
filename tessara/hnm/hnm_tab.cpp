// Dequantisation tables and coded frames (see hnm_tab.h).
#include "tessara/hnm/hnm_tab.h"

#include <algorithm>

#include "base/byteio.h"

namespace {

// Reads quantiser blocks from a byte table and uses them to unpack or pack frames as bit fields. A
// block holds a factor byte, then width and offset triples for the full frame form and for a
// shorter reduced form; a flag bit before each frame picks the form. HnmTable keeps a pointer to
// the caller's bytes, which must outlive it.
constexpr int kTripleBytes = 3;

// One factor byte plus triples for n full and n - 14 reduced fields: 25 coefficients take 1 + 75 +
// 33 = 109 bytes.
int64_t block_bytes(int coefs) { return 6 * static_cast<int64_t>(coefs) - 41; }

// The coefficient that reduced-frame field k codes.
int reduced_coef(int k) { return k == 0 ? 0 : k + HNM_REDUCED_GAP; }

}  // namespace

// Must agree with the layout HnmSynthState::reset computes: 8000 Hz gives 25 in both.
int hnm_coefs_for_rate(int rate) { return 2 * (3 * rate / 8000) + 19; }

HnmTable::HnmTable(const uint8_t* data, int64_t size) : m_data(data), m_size(data != nullptr ? size : 0) {
  if (m_size < HNM_TAB_BLOCKS_OFFSET) return;
  m_rate = kvx::get_le16(data + HNM_TAB_RATE_OFFSET);
  m_coefs = data[HNM_TAB_COEFS_OFFSET];
}

int HnmTable::blocks() const {
  if (!valid()) return 0;
  // Division drops an incomplete block at the end of the table.
  const int64_t n = (m_size - HNM_TAB_BLOCKS_OFFSET) / block_bytes(m_coefs);
  return static_cast<int>(std::min<int64_t>(n, HNM_TAB_MAX_INDEX + 1));
}

bool HnmTable::block(int index, HnmBlock* out) const {
  if (!valid() || index < 0 || index >= blocks()) return false;
  const uint8_t* b = m_data + HNM_TAB_BLOCKS_OFFSET + index * block_bytes(m_coefs);
  out->factor = b[0];
  const int n = m_coefs;
  out->full.resize(static_cast<size_t>(n));
  out->reduced.resize(static_cast<size_t>(n - HNM_REDUCED_GAP));
  out->full_bits = out->reduced_bits = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* t = b + 1 + kTripleBytes * i;
    out->full[static_cast<size_t>(i)] = {t[0], kvx::get_le16(t + 1)};
    out->full_bits += t[0];
  }
  for (int i = 0; i < n - HNM_REDUCED_GAP; ++i) {
    const uint8_t* t = b + 1 + kTripleBytes * (n + i);
    out->reduced[static_cast<size_t>(i)] = {t[0], kvx::get_le16(t + 1)};
    out->reduced_bits += t[0];
  }
  return true;
}

int HnmTable::factor(int index) const {
  if (!valid() || index < 0 || index >= blocks()) return 0;
  return m_data[HNM_TAB_BLOCKS_OFFSET + index * block_bytes(m_coefs)];
}

int64_t hnm_frame_bits(const HnmBitReader& bits, const HnmBlock& block) {
  // The flag is looked at without being consumed, so hnm_decode_frames can still read it.
  if (bits.position() >= bits.size()) return -1;
  return 1 + (bits.bit_at(bits.position()) ? block.full_bits : block.reduced_bits);
}

int hnm_decode_frames(const HnmBlock& block, int coefs, HnmBitReader* bits, int count, uint16_t* out) {
  if (coefs != static_cast<int>(block.full.size())) return -1;
  for (int f = 0; f < count; ++f) {
    uint16_t* frame = out + static_cast<int64_t>(f) * coefs;
    uint32_t flag = 0;
    if (!bits->read(1, &flag)) return -1;
    // A reduced frame does not code every coefficient; the skipped ones read as 0.
    std::fill(frame, frame + coefs, 0);
    const std::vector<HnmQuantiser>& q = flag ? block.full : block.reduced;
    for (size_t k = 0; k < q.size(); ++k) {
      uint32_t v = 0;
      if (q[k].width > 16 || !bits->read(q[k].width, &v)) return -1;
      const int coef = flag ? static_cast<int>(k) : reduced_coef(static_cast<int>(k));
      // The sum wraps at 16 bits: offset 65530 and value 10 give 4.
      frame[coef] = static_cast<uint16_t>(v + q[k].offset);
    }
  }
  return count * coefs;
}

void hnm_encode_frame(const HnmBlock& block, bool full, const uint16_t* frame, HnmBitWriter* out) {
  out->put(full ? 1 : 0, 1);
  const std::vector<HnmQuantiser>& q = full ? block.full : block.reduced;
  for (size_t k = 0; k < q.size(); ++k) {
    const int coef = full ? static_cast<int>(k) : reduced_coef(static_cast<int>(k));
    const int64_t max = q[k].width >= 16 ? 0xFFFF : (int64_t{1} << q[k].width) - 1;
    // Values outside the field are held to its ends: width 4 and offset 100 code 100 .. 115, so
    // 120 decodes as 115.
    const int64_t v = std::clamp<int64_t>(int64_t{frame[coef]} - q[k].offset, 0, max);
    out->put(static_cast<uint32_t>(v), q[k].width);
  }
}

