// Prosody of the regulator's phonemes (see rgl_prosody.h).
#include "zezizo1/rgl/rgl_prosody.h"

#include <algorithm>
#include <limits>

#include "base/byteio.h"
#include "zezizo1/rgl/qfixed.h"

namespace {

// Turns a received phoneme payload into segment durations and pitch targets, then rescales both to
// samples, and does the same sort of conversion for pauses. rgl_phoneme_read leaves milliseconds
// and Hz in the record; rgl_phoneme_convert overwrites the same arrays, so it must run once per
// record, and it sets converted without testing it.
constexpr int kUnvoicedStart = 8192;
constexpr int kUnvoicedEnd = 24576;
constexpr int kMsPerSecond = 1000;

// Target frequency through the pitch map, at least 1 Hz.
int64_t mapped_frequency(int64_t f0, const RglPitchMap& map) {
  if (map.threshold < 0) return std::max<int64_t>(1, f0);
  // With threshold 0 a positive f0 takes slot 0. Slope 4096 and offset 0 turn 100 Hz into 409600
  // >> 11 = 200 Hz.
  const int slot = f0 <= map.threshold ? 1 : 0;
  return std::max<int64_t>(1, (f0 * map.slope[slot] + map.offset[slot]) >> 11);
}

}  // namespace

PhoRead rgl_phoneme_read(const uint8_t* payload, int size, RglPhoneme* out) {
  if (payload == nullptr || size < RGL_PHO_HEADER) return PhoRead::kMalformed;
  const int announced = kvx::get_le16s(payload);
  const int segments = std::clamp(announced, 0, RGL_MAX_SEGMENTS);
  if (size < RGL_PHO_HEADER + RGL_PHO_POINT * segments) return PhoRead::kMalformed;

  out->code[0] = static_cast<char>(payload[2]);
  out->code[1] = static_cast<char>(payload[3]);
  out->converted = 0;
  if (segments == 0) {
    out->points = 0;
    return announced > RGL_MAX_SEGMENTS ? PhoRead::kCut : PhoRead::kOk;
  }
  int p = kvx::get_le16s(payload + 4);
  bool unvoiced_start = false;
  bool unvoiced_end = false;
  // The higher range is tested first because its values also pass the second test: 24676 is 100 Hz
  // with an unvoiced end.
  if (p >= kUnvoicedEnd) {
    p -= kUnvoicedEnd;
    unvoiced_end = true;
  } else if (p >= kUnvoicedStart) {
    p -= kUnvoicedStart;
    unvoiced_start = true;
  }
  for (int k = 0; k < segments; ++k) {
    const uint8_t* point = payload + RGL_PHO_HEADER + RGL_PHO_POINT * k;
    out->target[k] = static_cast<int16_t>(p);
    out->duration[k] = point[0];
    p += static_cast<int8_t>(point[1]);
  }
  out->target[segments] = static_cast<int16_t>(p);
  out->points = segments + 1;
  // Zeroed only after the loop, since the later targets are summed from the real start pitch.
  if (unvoiced_start) out->target[0] = 0;
  if (unvoiced_end) out->target[segments] = 0;
  return announced > RGL_MAX_SEGMENTS ? PhoRead::kCut : PhoRead::kOk;
}

void rgl_phoneme_convert(RglPhoneme* ph, int32_t phoneme_factor, const RglPitchMap& pitch, int32_t rate) {
  const int32_t per_ms = rate / kMsPerSecond;
  for (int k = 0; k + 1 < ph->points; ++k) {
    // The factor is applied to whole milliseconds first: 7 ms at factor 1024 gives 3 ms, or 66
    // samples at 22050 Hz, where per_ms is 22.
    const int64_t samples = (int64_t{ph->duration[k]} * phoneme_factor >> 11) * per_ms;
    ph->duration[k] = kvx::q::sat16(std::max<int64_t>(1, samples));
  }
  for (int k = 0; k < ph->points; ++k) {
    const int16_t f0 = ph->target[k];
    if (f0 > 0) {
      const int64_t period = rate / mapped_frequency(f0, pitch);
      ph->target[k] = kvx::q::sat16(std::max<int64_t>(1, period));
    } else {
      ph->target[k] = 0;
    }
  }
  ph->converted = 1;
}

int32_t rgl_silence_samples(int64_t ms, int32_t silence_factor, int32_t rate) {
  if (ms <= 0) return 0;
  const int64_t samples = (ms * silence_factor >> 11) * (rate / kMsPerSecond);
  return samples <= 0 ? 0 : kvx::q::sat32(samples);
}

int32_t rgl_silence_ms(int64_t samples, int32_t rate) {
  return rate > 0 ? kvx::q::sat32(samples * kMsPerSecond / rate) : 0;
}
