// LPC resynthesis of a diphone: its residual through the all-pole filter of
// its frames,
//
//   y[n] = e[n] + a_1 y[n-1] + ... + a_p y[n-p],
//
// where the coefficients a_k are those of the frame whose mark was passed
// last (frame 0 before the first mark): the filter switches at each frame
// time and keeps its past output across the switch.
#pragma once

#include <vector>

#include "tools/festvox/group_file.h"

namespace kvx::festvox {

// The rebuilt waveform, one sample per residual sample (an unstable filter
// gives values that grow without bound, or that are not finite).
std::vector<double> lpc_resynthesize(const Diphone& diphone);

}  // namespace kvx::festvox
