// Prosody codes of half-phonemes: each half of a phoneme is described by
// three bytes (mean pitch, pitch slope, duration), a phoneme by six (its
// first half, then its second), so that the prosody wanted for a phoneme
// can be compared with the prosody of recorded units.
//
//   pitch byte     0 unvoiced; 1 to 255 for 0 to 36 semitones above 50 Hz
//   slope byte     0 to 255 for -2 to +2 semitones per ms (128 unvoiced,
//                  0 for a half of no duration)
//   duration byte  0 to 255 for 0 to 500 ms
#pragma once

#include <cstdint>

#include "zezizo1/app/pho_record.h"

inline constexpr double PROSODY_NO_VALUE = -1e10;  // a non-positive reference or a negative frequency
inline constexpr double PROSODY_ZERO_RATIO = -20;  // a ratio of zero

// 12 log2(f / ref); the sentinels above for the cases they name.
double semitones(double f, double ref);
// ref 2^(s / 12); -1 for no value, 0 for PROSODY_ZERO_RATIO.
double semitones_inverse(double s, double ref);

// The code of a half from its start pitch (Hz), pitch change (Hz) and
// duration (ms).
void prosody_code_encode(uint8_t code[3], int16_t f0, int16_t df, int16_t d);
// The six-byte code of a SYC_PHO payload (all zero unless it has two points).
void prosody_code_from_pho(const PhoView& payload, uint8_t code6[6]);
void prosody_code_clear(uint8_t code6[6]);

// Start pitch (Hz), pitch change (Hz) and duration (ms) of a half; each
// output may be null.
void prosody_code_decode(const uint8_t code[3], double* f0, double* df, double* d);
// Pitch in semitones above 50 Hz, pitch change in semitones and duration in
// ms; each output may be null.
void prosody_code_decode_plain(const uint8_t code[3], double* s, double* ds, double* d);
// A two-point SYC_PHO payload from a six-byte code (the view needs room for
// two points); the name is left as it is.
void prosody_code_to_pho(const uint8_t code6[6], PhoView payload);

// x mapped onto base .. 255 between lo and hi, and back.
uint8_t scale_above(int base, double x, double lo, double hi);
double scale_above_inverse(int b, int base, double lo, double hi);
