/*
 * Derives the three pitch values of a voice from its F0 values and limits them so that they never
 * fall from minimum to maximum.
 */
#include "tools/festvox/voice_levels.h"

#include <algorithm>
#include <cmath>

namespace kvx::festvox {

namespace {

// The descriptor's pitch range when no period is voiced.
constexpr int kDefaultPitch[3] = {80, 100, 200};

int percentile(std::vector<double>* f0, double p) {
  // The list must not be empty, or size() - 1 wraps. With 21 values the median is at index 10.
  const size_t k = static_cast<size_t>(p * static_cast<double>(f0->size() - 1));
  std::nth_element(f0->begin(), f0->begin() + static_cast<long>(k), f0->end());
  return static_cast<int>(std::lround((*f0)[k]));
}

}  // namespace

void set_pitch_range(std::vector<double> f0, voicekit::Dictionary* d) {
  int low = kDefaultPitch[0];
  int mid = kDefaultPitch[1];
  int high = kDefaultPitch[2];
  if (!f0.empty()) {
    low = percentile(&f0, 0.05);
    mid = percentile(&f0, 0.5);
    high = percentile(&f0, 0.95);
  }
  // Each bound uses the value before it, so the order matters: 120, 300 and 400 Hz become 100, 250
  // and 400.
  d->pitch_min = std::min(low, 100);
  d->pitch_med = std::clamp(mid, d->pitch_min, 250);
  d->pitch_max = std::clamp(high, std::max(d->pitch_med, 50), 1000);
}

}  // namespace kvx::festvox
