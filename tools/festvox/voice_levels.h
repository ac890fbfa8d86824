// The levels a cut or converted voice is written with: one gain for the
// whole dictionary, which brings its largest sample to kPeakTarget, and the
// descriptor's pitch range from the F0 of its voiced periods (5th, 50th
// and 95th percentile), kept within what the descriptor reader accepts
// quietly.
#pragma once

#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::festvox {

inline constexpr double kPeakTarget = 23000.0;

// The gain for a dictionary whose largest absolute sample is peak (1 for
// a silent one).
inline double peak_gain(double peak) { return peak > 0 ? kPeakTarget / peak : 1.0; }

// Sets d's pitch_min, pitch_med and pitch_max from the voiced periods' F0
// (Hz); 80, 100 and 200 when there is none.
void set_pitch_range(std::vector<double> f0, voicekit::Dictionary* d);

}  // namespace kvx::festvox
