// Prosody of the regulator's phonemes: the SYC_PHO record as received, its
// conversion into samples with the current transform, and pause lengths.
//
// SYC_PHO payload (little-endian): i16 segment count at 0, two-character
// label at 2, i16 start pitch at 4 (below 8192 plain; 8192..24575: pitch +
// 8192 with an unvoiced start; 24576 and above: pitch + 24576 with an
// unvoiced end), i16 not read at 6, then one 4-byte point per segment from
// 8: u8 duration in ms, i8 pitch change in Hz to the next point, i16 not
// read.
#pragma once

#include <cstdint>

#include "zezizo1/rgl/rgl_types.h"

inline constexpr int RGL_PHO_HEADER = 8;
inline constexpr int RGL_PHO_POINT = 4;

enum class PhoRead {
  kOk,
  kCut,        // more than RGL_MAX_SEGMENTS segments: the first ones kept
  kMalformed,  // shorter than its header or than the points it keeps
};

// Fills a phoneme record (not converted) from a SYC_PHO payload.
PhoRead rgl_phoneme_read(const uint8_t* payload, int size, RglPhoneme* out);

// Converts durations (ms -> samples, scaled by the phoneme factor) and
// period targets (Hz -> samples per period through the pitch map) in place;
// durations saturate at 32767 samples.
void rgl_phoneme_convert(RglPhoneme* phoneme, int32_t phoneme_factor, const RglPitchMap& pitch, int32_t rate);

// Samples of a pause of ms milliseconds scaled by the silence factor (0 for
// none), at most INT32_MAX.
int32_t rgl_silence_samples(int64_t ms, int32_t silence_factor, int32_t rate);
// Milliseconds of a pause of that many samples.
int32_t rgl_silence_ms(int64_t samples, int32_t rate);
