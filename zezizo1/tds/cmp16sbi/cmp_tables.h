// Constant tables of the inverse modulated lapped transform (256
// coefficients into 256 new samples, through a 128-point complex FFT) and
// the noise signs of the frame codec. They are computed once, from their
// formulas, at the first call, and never change after.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int CMP_FFT_POINTS = 128;    // N, the transform's complex size
inline constexpr int CMP_FFT_STAGE_INDEXES = 127;
inline constexpr int CMP_WINDOW = 256;
inline constexpr int CMP_NOISE_SIGNS = 4096;

struct CmpTables {
  // Pre-twiddle (Q14): c1[k] = trunc((-1)^(k+1) 16384 cos tk),
  // s1[k] = trunc((-1)^(k+1) 16384 sin tk), tk = pi/4 - pi (4k + 1) / 1024.
  std::array<int16_t, CMP_FFT_POINTS> c1;
  std::array<int16_t, CMP_FFT_POINTS> s1;
  // FFT twiddles (Q15): min(32767, trunc(32768 cos(2 pi i / 128))), sin alike.
  std::array<int16_t, CMP_FFT_POINTS> fc;
  std::array<int16_t, CMP_FFT_POINTS> fs;
  // Twiddle index of each group of each stage: for h = 1, 2, ..., 64 the
  // values j x 64 / h, j = 0..h-1.
  std::array<int16_t, CMP_FFT_STAGE_INDEXES> stage;
  // Post-twiddle (Q15): trunc(0.85 x 32768 cos(pi k / 256)), sin alike.
  std::array<int16_t, CMP_FFT_POINTS> c2;
  std::array<int16_t, CMP_FFT_POINTS> s2;
  // Sine window (Q14): trunc(16384 sqrt 2 sin(pi (n + 0.5) / 512)).
  std::array<int16_t, CMP_WINDOW> window;
  // The signs of the noise fill, +1 or -1, read cyclically: the output bit
  // of a 12-bit linear feedback shift register (state 1 at the start;
  // shifted right, the new top bit is the XOR of bits 0, 1, 4 and 6, the
  // polynomial x^12 + x^6 + x^4 + x + 1), 1 giving +1 and 0 giving -1.
  // Its period is 4095 with 2048 ones; the 4096th sign repeats the first,
  // so 2049 signs are +1 and 2047 are -1.
  std::array<int8_t, CMP_NOISE_SIGNS> noise;
};

// The tables (computed at the first call; safe from several threads).
const CmpTables& cmp_tables();
