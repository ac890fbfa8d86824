// The signal of one unit of the synthetic voice: two half-phones, pulses
// or noise through three gliding resonators.
#pragma once

#include <cstdint>

#include "tools/voicekit/voice.h"

namespace kvx::voicekit {

// How a phone sounds.
struct Timbre {
  enum Source { kSilence, kPulses, kNoise };
  Source source = kSilence;
  double formants[3] = {0, 0, 0};   // Hz
  double level = 1.0;               // relative to the vowels
};

struct UnitShape {
  int rate = 16000;
  double f0 = 100.0;
  int half_samples = 800;
  uint32_t seed = 1;   // of this unit's noise
};

// The unit from the end of phone a to the start of phone b.
Unit synth_unit(const Timbre& a, const Timbre& b, const UnitShape& shape);

}  // namespace kvx::voicekit
