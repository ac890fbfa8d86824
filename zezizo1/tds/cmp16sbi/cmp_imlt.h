// The inverse modulated lapped transform of the frame codec: 256
// coefficients into 256 new samples, in fixed point (Q13 pre-twiddle, a
// 128-point complex FFT in Q15 with 16-bit wrap and no scaling between its
// stages, Q15 post-twiddle, Q14 sine window with overlap).
#pragma once

#include <cstdint>

// In-place radix-2 decimation-in-time FFT of 128 complex points: bit
// reversal, then the stages of half-size 1, 2, ..., 64.
void cmp_fft(int16_t* re, int16_t* im);

// Turns the 256 coefficients x into the 256 samples y, overlapping with the
// previous frame through overlap (128 values, updated; cleared before the
// first frame of a unit).
void cmp_imlt(const int16_t* x, int16_t* overlap, int16_t* y);
