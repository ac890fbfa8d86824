/*
 * Computes the fixed-point tables in double arithmetic and keeps them in a function-local static,
 * so every caller shares one copy.
 */
#include "zezizo1/tds/cmp16sbi/cmp_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// 32768 cos 0 is one above the largest int16_t, so it is stored as 32767; the other end, -32768,
// fits.
int16_t trunc_q(double value) { return static_cast<int16_t>(std::min(32767.0, std::trunc(value))); }

CmpTables compute() {
  constexpr double pi = std::numbers::pi;
  CmpTables t{};
  for (int k = 0; k < CMP_FFT_POINTS; ++k) {
    const double sign = (k % 2 == 0) ? -1.0 : 1.0;  // (-1)^(k+1)
    const double theta = pi / 4.0 - pi * (4.0 * k + 1.0) / 1024.0;
    t.c1[k] = trunc_q(sign * 16384.0 * std::cos(theta));
    t.s1[k] = trunc_q(sign * 16384.0 * std::sin(theta));
    t.fc[k] = trunc_q(32768.0 * std::cos(2.0 * pi * k / CMP_FFT_POINTS));
    t.fs[k] = trunc_q(32768.0 * std::sin(2.0 * pi * k / CMP_FFT_POINTS));
    t.c2[k] = trunc_q(0.85 * 32768.0 * std::cos(pi * k / 256.0));
    t.s2[k] = trunc_q(0.85 * 32768.0 * std::sin(pi * k / 256.0));
  }
  // The indexes of stage h start at h - 1, which makes 1 + 2 + ... + 64 = 127 entries.
  int at = 0;
  for (int h = 1; h < CMP_FFT_POINTS; h *= 2)
    for (int j = 0; j < h; ++j) t.stage[at++] = static_cast<int16_t>(j * 64 / h);
  for (int n = 0; n < CMP_WINDOW; ++n)
    t.window[n] = trunc_q(16384.0 * std::numbers::sqrt2 * std::sin(pi * (n + 0.5) / 512.0));
  unsigned state = 1;
  // State 1 gives +1 and feedback 1, so the next state is 2048, whose low bit gives -1.
  for (int i = 0; i < CMP_NOISE_SIGNS; ++i) {
    t.noise[i] = (state & 1u) != 0 ? 1 : -1;
    const unsigned feedback = (state ^ (state >> 1) ^ (state >> 4) ^ (state >> 6)) & 1u;
    state = (state >> 1) | (feedback << 11);
  }
  return t;
}

}  // namespace

const CmpTables& cmp_tables() {
  static const CmpTables tables = compute();
  return tables;
}
