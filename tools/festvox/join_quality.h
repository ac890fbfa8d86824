// How well a diphone voice's units join: for each phone, every join the
// voice can make at its middle (each unit ending in the phone against each
// unit starting with it), the mel-cepstral distance between the two pitch
// periods that meet there (the last period of the first unit, the first
// of the second), computed from the units' samples. Figures per phone
// class and over all joins.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/voicekit/voice.h"

namespace kvx::festvox {

inline constexpr int kCepstra = 12;      // c1 .. c12
inline constexpr int kMelBands = 24;

// The mel cepstrum c1 .. c12 of samples (a Hann-windowed period, at most
// 512 samples of it) at rate Hz.
std::vector<double> mel_cepstrum(const int16_t* samples, size_t count, int rate);

// The mel-cepstral distance in dB: 10 / ln 10 * sqrt(2 * sum (a_i - b_i)^2).
double cepstral_distance(const std::vector<double>& a, const std::vector<double>& b);

struct JoinRow {
  std::string group;   // a phone class word (OR, PS ...) or "all"
  size_t joins = 0;
  double median = 0;   // dB
  double p95 = 0;      // dB
};

// The rows of the classes that have joins, in class order, then "all".
std::vector<JoinRow> join_figures(const voicekit::Dictionary& d);

}  // namespace kvx::festvox
