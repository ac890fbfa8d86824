// Checked reading of POLYPHONE unit descriptions.
#include "tessara/selection/sgm_view.h"

#include "base/byteio.h"

// An offset that fails here leaves m_valid false, and every reader then reports its value as
// absent.
SgmDescription::SgmDescription(const SgmData& sgm, int32_t offset) : m_data(sgm.data), m_size(sgm.size) {
  if (m_data == nullptr || offset < 0) return;
  m_start = static_cast<size_t>(offset);
  if (!readable(0, 2)) return;
  m_first = m_data[m_start];
  m_span = m_data[m_start + 1] - m_first;
  m_valid = true;
}

// Subtracts after each comparison, so nothing wraps around. With 100 bytes and a start of 90, at =
// 8 allows n = 2 but not 3.
bool SgmDescription::readable(size_t at, size_t n) const {
  return m_data != nullptr && m_start <= m_size && at <= m_size - m_start && n <= m_size - m_start - at;
}

uint16_t SgmDescription::u16(size_t at) const { return kvx::get_le16(m_data + m_start + at); }

bool SgmDescription::prosody(int k, const uint8_t** codes) const {
  if (!m_valid || k < 0 || k >= m_span || !readable(2, 2)) return false;
  const size_t at = u16(2) + static_cast<size_t>(k) * 6;
  if (!readable(at, 6)) return false;
  *codes = m_data + m_start + at;
  return true;
}

// Accepts k = D, unlike prosody(), since D + 1 phonemes have D joins between them.
bool SgmDescription::position(int k, Position* out) const {
  if (!m_valid || k < 0 || k > m_span || !readable(6 + 2 * static_cast<size_t>(k), 2)) return false;
  const size_t at = u16(6 + 2 * static_cast<size_t>(k));
  if (at == 0 || !readable(at, 5)) return false;
  const uint8_t* r = m_data + m_start + at;
  out->syllable_begin = r[0];
  out->syllable_end = r[1];
  // A record at 40 with byte 4 equal to 1 has its word bytes at 45 and 46. Outside the data they
  // become 255, and the syllable bytes still count.
  const size_t words = at + 4 + r[4];
  if (readable(words, 2)) {
    out->word_begin = m_data[m_start + words];
    out->word_end = m_data[m_start + words + 1];
  } else {
    out->word_begin = out->word_end = 255;
  }
  return true;
}

int SgmDescription::phone_count() const {
  if (!m_valid || m_span < 0) return 0;
  const size_t at = 8 + 2 * static_cast<size_t>(m_span);
  return readable(at, 1) ? m_data[m_start + at] : 0;
}

int SgmDescription::phone(int k) const {
  // With b0 = 2, D = 3 and k = 1 this is entry 3, at byte 18.
  const int entry = m_first + k;
  if (!m_valid || m_span < 0 || entry < 0 || entry >= phone_count()) return 255;
  const size_t at = 9 + 2 * static_cast<size_t>(m_span) + static_cast<size_t>(entry);
  return readable(at, 1) ? m_data[m_start + at] : 255;
}

int SgmDescription::boundary() const {
  if (!m_valid || m_span < 0) return -1;
  // For D = 3 this is byte 19, just behind a list of four phones at 15 to 18.
  const size_t at = 10 + 3 * static_cast<size_t>(m_span);
  return readable(at, 1) ? m_data[m_start + at] : -1;
}
