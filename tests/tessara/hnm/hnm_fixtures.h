// Hand-built dequantisation tables and frames for the hnm tests.
#pragma once

#include <cstdint>
#include <vector>

#include "base/byteio.h"
#include "tessara/hnm/hnm_tab.h"

namespace hnm_test {

// A table of `blocks` indices at `rate`: index t has frame factor t + 1,
// full coefficients of `full_width` bits and reduced ones of
// `reduced_width` bits, every offset `offset`.
inline std::vector<uint8_t> make_table(int blocks, int rate = 8000, int full_width = 3, int reduced_width = 2,
                                       uint16_t offset = 0) {
  const int n = hnm_coefs_for_rate(rate);
  const int block = 6 * n - 41;
  std::vector<uint8_t> t(HNM_TAB_BLOCKS_OFFSET + static_cast<size_t>(blocks * block), 0);
  kvx::put_le32(t.data(), static_cast<uint32_t>(t.size()));
  kvx::put_le16(t.data() + HNM_TAB_RATE_OFFSET, static_cast<uint16_t>(rate));
  t[HNM_TAB_COEFS_OFFSET] = static_cast<uint8_t>(n);
  for (int b = 0; b < blocks; ++b) {
    uint8_t* p = t.data() + HNM_TAB_BLOCKS_OFFSET + b * block;
    p[0] = static_cast<uint8_t>(b + 1);
    for (int i = 0; i < 2 * n - HNM_REDUCED_GAP; ++i) {
      p[1 + 3 * i] = static_cast<uint8_t>(i < n ? full_width : reduced_width);
      kvx::put_le16(p + 2 + 3 * i, offset);
    }
  }
  return t;
}

inline HnmTable view(const std::vector<uint8_t>& t) { return HnmTable(t.data(), static_cast<int64_t>(t.size())); }

// A voiced frame of n coefficients: F0 in Hz, harmonic and noise gains, a
// flat harmonic envelope (evenly spread frequencies) and noise envelope.
inline std::vector<uint16_t> voiced_frame(int n, double f0_hz, uint16_t harmonic_gain, uint16_t noise_gain = 0) {
  std::vector<uint16_t> f(static_cast<size_t>(n), 0);
  f[HNM_NOISE_GAIN] = noise_gain;
  f[HNM_HARMONIC_GAIN] = harmonic_gain;
  f[HNM_F0] = static_cast<uint16_t>(f0_hz * 65536 / 8000);
  for (int k = 0; k < HNM_HARMONIC_ORDER; ++k)
    f[static_cast<size_t>(HNM_HARMONIC_LSF + k)] = static_cast<uint16_t>((k + 1) * 32768 / (HNM_HARMONIC_ORDER + 1));
  const int order = n - HNM_NOISE_LSF;
  for (int k = 0; k < order; ++k) f[static_cast<size_t>(HNM_NOISE_LSF + k)] = static_cast<uint16_t>((k + 1) * 32768 / (order + 1));
  return f;
}

}  // namespace hnm_test
