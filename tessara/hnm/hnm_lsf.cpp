// Line spectral frequencies to predictor coefficients, the one floating-point
// step of the synthesis. This file is built with -ffp-contract=off (see
// CMakeLists.txt) so that the Q12 results are the same on every build.
#include <algorithm>
#include <vector>

#include "tessara/hnm/hnm_synth.h"

namespace {

// Multiplies the polynomial p (in z^-1) by 1 - 2 c z^-1 + z^-2.
void times_section(std::vector<double>* p, double c) {
  std::vector<double> out(p->size() + 2, 0.0);
  for (size_t i = 0; i < p->size(); ++i) {
    const double v = (*p)[i];
    out[i] += v;
    out[i + 1] += -2.0 * c * v;
    out[i + 2] += v;
  }
  *p = std::move(out);
}

// A Q12 coefficient, truncated toward zero and held to +-2^24: frequencies
// of any order or spacing then keep the filter sums within 64 bits.
int32_t q12(double v) {
  constexpr double kLimit = 16777216.0;
  return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

void hnm_lsf_to_predictor(const uint16_t* lsf, int order, int32_t* a) {
  const int16_t* sine = hnm_sine_table();
  std::vector<double> p = {1.0, 1.0};   // 1 + z^-1
  std::vector<double> q = {1.0, -1.0};  // 1 - z^-1
  for (int i = 0; i < order; ++i) {
    const double c = sine[(lsf[i] + 16384) & 0xFFFF] / 32768.0;
    times_section(i % 2 == 0 ? &p : &q, c);
  }
  a[0] = 4096;
  for (int i = 1; i <= order / 2; ++i) {
    a[i] = q12(2048.0 * (p[static_cast<size_t>(i)] + q[static_cast<size_t>(i)]));
    a[order + 1 - i] = q12(2048.0 * (p[static_cast<size_t>(i)] - q[static_cast<size_t>(i)]));
  }
}
