// Output formats of the audio output (see wvo_format.h).
#include "ecoute/waveout/wvo_format.h"

#include <algorithm>
#include <cstring>

#include "global/appl/sampfmt.h"

// Describes and produces the output codings from 16-bit samples; the size 0 for other tags lets
// Open refuse a coding before it asks for an output.
int wvo_block_size(int tag) {
  switch (tag) {
    case WAVE_FORMAT_PCM:
      return 2;
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW:
      return 1;
    default:
      return 0;
  }
}

size_t wvo_encode(int tag, const int16_t* samples, size_t count, uint8_t* out) {
  switch (tag) {
    case WAVE_FORMAT_PCM:
      std::memcpy(out, samples, count * sizeof(int16_t));
      return count * sizeof(int16_t);
    case WAVE_FORMAT_ALAW:
      for (size_t i = 0; i < count; ++i) out[i] = linear_to_alaw(samples[i]);
      return count;
    case WAVE_FORMAT_MULAW:
      for (size_t i = 0; i < count; ++i) out[i] = alaw_to_mulaw(linear_to_alaw(samples[i]));
      return count;
    default:
      return 0;
  }
}

void wvo_apply_volume(int16_t* samples, size_t count, int volume) {
  for (size_t i = 0; i < count; ++i) {
    // The product fits 32 bits even for -32768 x 32767. Division truncates towards zero: at volume
    // 16384, 1000 becomes 500 and -3 becomes -1.
    const int32_t v = static_cast<int32_t>(samples[i]) * volume / 32768;
    samples[i] = static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
  }
}
