// Inverse MLT of the frame codec in fixed point. Every intermediate array is
// 16-bit: values that leave the 16-bit range wrap around (C++20 conversions
// are modular), as the format's arithmetic does.
#include "zezizo1/tds/cmp16sbi/cmp_imlt.h"

#include <utility>

#include "zezizo1/tds/cmp16sbi/cmp_tables.h"

namespace {

// cmp_imlt folds 256 coefficients into 128 complex points, runs cmp_fft on them in place, then
// rotates and windows the result into 256 samples. The real half of each rotated point is used at
// once; the imaginary half waits in overlap for the next call. Frames of one channel must
// therefore pass in order with the same overlap array.
constexpr int kN = CMP_FFT_POINTS;
constexpr int kBits = 7;  // log2 of kN

int16_t wrap16(int32_t v) { return static_cast<int16_t>(v); }

int bit_reverse(int i) {
  int r = 0;
  for (int b = 0; b < kBits; ++b) r |= ((i >> b) & 1) << (kBits - 1 - b);
  return r;
}

}  // namespace

void cmp_fft(int16_t* re, int16_t* im) {
  const CmpTables& t = cmp_tables();
  for (int i = 0; i < kN; ++i) {
    const int j = bit_reverse(i);
    // Swapping only when j > i exchanges each pair once: 1 and 64 trade places at i = 1 and are
    // left alone at i = 64.
    if (j > i) {
      std::swap(re[i], re[j]);
      std::swap(im[i], im[j]);
    }
  }
  int group_index = 0;
  for (int h = 1; h < kN; h *= 2) {
    for (int j = 0; j < h; ++j) {
      // One table entry serves each (h, j) pair, so the stages consume 1 + 2 + ... + 64 = 127
      // entries in this order.
      const int tw = t.stage[group_index++];
      const int32_t c = t.fc[tw];
      const int32_t s = t.fs[tw];
      for (int i = j; i < kN; i += 2 * h) {
        const int16_t tr = wrap16((c * re[i + h] + s * im[i + h] + 16384) >> 15);
        const int16_t ti = wrap16((c * im[i + h] - s * re[i + h] + 16384) >> 15);
        re[i + h] = wrap16(re[i] - tr);
        im[i + h] = wrap16(im[i] - ti);
        re[i] = wrap16(re[i] + tr);
        im[i] = wrap16(im[i] + ti);
      }
    }
  }
}

void cmp_imlt(const int16_t* x, int16_t* overlap, int16_t* y) {
  const CmpTables& t = cmp_tables();
  int16_t re[kN];
  int16_t im[kN];
  for (int k = 0; k < kN; ++k) {
    const int32_t even = x[2 * k];
    const int32_t odd = x[255 - 2 * k];
    // A shortcut only: with both inputs 0 the formulas below also give 4096 >> 13 = 0.
    if (even == 0 && odd == 0) {
      re[k] = 0;
      im[k] = 0;
      continue;
    }
    re[k] = wrap16((-(even * t.s1[k]) - odd * t.c1[k] + 4096) >> 13);
    im[k] = wrap16((even * t.c1[k] - odd * t.s1[k] + 4096) >> 13);
  }
  cmp_fft(re, im);
  for (int k = 0; k < kN; ++k) {
    const int32_t r = re[k];
    const int32_t i = im[k];
    const int16_t out_re = wrap16((i * t.s2[k] + r * t.c2[k] + 16384) >> 15);
    const int16_t out_im = wrap16((i * t.c2[k] - r * t.s2[k] + 16384) >> 15);
    const int32_t w_even = t.window[2 * k];
    const int32_t w_odd = t.window[255 - 2 * k];
    // The previous frame's value must be taken before overlap[k] is replaced below.
    const int32_t held = overlap[k];
    y[2 * k] = wrap16((held * w_odd + w_even * out_re + 8192) >> 14);
    y[255 - 2 * k] = wrap16((w_even * held - w_odd * out_re + 8192) >> 14);
    overlap[k] = out_im;
  }
}
