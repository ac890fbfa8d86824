// A recorded utterance's RIFF WAVE file: a "RIFF" chunk of kind "WAVE"
// holding a "fmt " chunk (PCM, one channel, 16 bits) before a "data"
// chunk; other chunks are skipped. Every size is checked against the file
// before it is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx::festvox {

struct PcmWave {
  int rate = 0;                   // Hz
  std::vector<int16_t> samples;
};

// Reads the file's bytes; false with the reason when they are no RIFF
// WAVE file, its format is not 16-bit PCM on one channel at 8000 to 96000
// Hz, a chunk runs past the file, or the data chunk is missing, empty or of
// an odd size.
bool read_riff_wave(std::string_view data, PcmWave* wave, std::string* error);

}  // namespace kvx::festvox
