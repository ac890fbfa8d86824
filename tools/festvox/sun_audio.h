// The residual of one diphone in a festvox group file: a Sun audio file
// (big-endian header: magic ".snd", data offset, data size, encoding,
// sampling rate, channels; then the info text up to the data offset) of
// 8-bit G.711 mu-law samples (encoding 1), one channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::festvox {

inline constexpr int kMaxResidualSamples = 16 * 1024 * 1024;

struct Residual {
  int rate = 0;                  // Hz
  std::vector<int16_t> samples;  // linear, from the G.711 expansion
};

// Reads the audio file that starts at the beginning of data. False with the
// reason for a wrong magic, an encoding other than mu-law, several
// channels, a rate outside 4000-48000 Hz, or samples that run past data.
bool read_sun_residual(std::string_view data, Residual* residual, std::string* error);

// The ITU-T G.711 mu-law expansion of a code into a 16-bit sample
// (-32124 .. 32124; 0xFF and 0x7F give 0).
int16_t g711_mulaw_expand(uint8_t code);

}  // namespace kvx::festvox
