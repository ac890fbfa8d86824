// The samples of a unit as the bytes of a signal file: 16-bit little-endian
// linear, G.711 A-law, or the voices' own mu-law (global/appl/sampfmt.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

// Bytes of one sample in a signal file of that coding (1 or 2).
int bytes_per_sample(Coding coding);

// The first count samples coded (silence where the samples run out).
std::string encode_samples(const std::vector<int16_t>& samples, size_t count, Coding coding);

// bytes bytes of silence in the coding (for a block's padding).
std::string coded_silence(Coding coding, size_t bytes);

}  // namespace kvx::voicekit
