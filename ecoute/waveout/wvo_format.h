// Output formats of the audio output: WAVE format tags, their block sizes
// and the conversion of 16-bit linear samples into them.
#pragma once

#include <cstddef>
#include <cstdint>

// WAVE format tags of the output codings.
enum : int {
  WAVE_FORMAT_PCM = 1,
  WAVE_FORMAT_ALAW = 6,
  WAVE_FORMAT_MULAW = 7,
  WAVE_FORMAT_G721 = 64,
};

inline constexpr int WVO_SAMPLE_BYTES = 2;  // the queue holds 16-bit linear samples
inline constexpr int WVO_FULL_VOLUME = 32767;

// Bytes per sample of an output coding: 2 linear, 1 A-law or mu-law, 0 for a
// coding the output cannot produce.
int wvo_block_size(int tag);

// Converts count samples into the output coding; returns the bytes written
// to out (count x block size).
size_t wvo_encode(int tag, const int16_t* samples, size_t count, uint8_t* out);

// Applies the volume (0..32767) to count samples in place: each sample x
// volume / 32768, saturated to the 16-bit range.
void wvo_apply_volume(int16_t* samples, size_t count, int volume);
