// The synthesis control record (SYC_CTRL_HNM): u16 words, word 0 the number
// of words that follow.
//   1      nonzero: the voiced part is silenced
//   2      flags: bit 0 no F0 smoothing at the join, bit 1 no amplitude
//          smoothing at the join
//   3, 4   join smoothing widths w1 and w2 in 1/256 s (default 12 and 2)
//   5-8    number of values of curves 1 to 4 (0: absent)
//   9      first harmonic (0-based) curve 1 applies to
//   10-    the values of curves 1, 2, 3 and 4, one after the other
// Curve 1 warps harmonic frequencies (frame F0 units); curve 2 is a gain in
// 1/256 over the new harmonics' frequencies; curves 3 and 4 are gains in
// 1/256 over the first 10 harmonics (own and new), harmonic i at abscissa
// i x 65535 / 10.
//
// A curve of v values: 1, the constant 0; 4, the line through (value 0,
// value 1) and (value 2, value 3); 3k, a natural cubic spline of k
// ordinates, k second-derivative codes ((m - 2048) x 2^-25) and k rising
// abscissas. Read outside its abscissas, a spline gives its nearest end's
// value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int HNM_CURVES = 4;
inline constexpr int HNM_DEFAULT_W1 = 12;
inline constexpr int HNM_DEFAULT_W2 = 2;
inline constexpr int HNM_CURVE_HARMONICS = 10;  // harmonics curves 3 and 4 cover

class HnmControl {
 public:
  // Reads a payload of `bytes` bytes (u16 words in host order). False, with
  // the reason, for a record whose counts or curves do not hold; the
  // control is then left as it was.
  bool parse(const uint8_t* payload, int bytes, std::string* error);

  bool silent() const { return word(1) != 0; }
  bool no_f0_smoothing() const { return count() >= 2 && (word(2) & 1) != 0; }
  bool no_amplitude_smoothing() const { return count() >= 2 && (word(2) & 2) != 0; }
  int w1() const { return count() >= 4 ? word(3) : HNM_DEFAULT_W1; }
  int w2() const { return count() >= 4 ? word(4) : HNM_DEFAULT_W2; }
  // Curve 1 to 4 present.
  bool has(int curve) const { return curve >= 1 && curve <= HNM_CURVES && m_curves[curve - 1].size() > 0; }
  int warp_from() const { return word(9); }
  // The curve's value at x.
  int64_t eval(int curve, int64_t x) const;

 private:
  int count() const { return m_words.empty() ? 0 : m_words[0]; }
  int word(int i) const { return i < static_cast<int>(m_words.size()) ? m_words[static_cast<size_t>(i)] : 0; }

  std::vector<uint16_t> m_words;
  std::vector<uint16_t> m_curves[HNM_CURVES];
};
