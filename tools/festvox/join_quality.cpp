/*
 * Measures the spectral step at each possible join of a voice's units. join_figures first stores
 * one mel cepstrum for the opening and one for the closing period of each unit, so the many
 * pairings afterwards only compare stored vectors. Each distance goes into its phone class's list
 * and the overall list, which are reduced to medians and 95th percentiles at the end.
 */
#include "tools/festvox/join_quality.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "tools/festvox/robust_stats.h"

namespace kvx::festvox {

namespace {

// Fixes the bin spacing at rate / 512 Hz (31.25 Hz at 16000) whatever the period's length, so
// periods of different lengths are measured on the same bands.
constexpr size_t kFftSize = 512;
// Keeps the logarithm finite when a band holds no power: it then comes out at 0.5 * ln 0.001,
// about -3.45.
constexpr double kFloor = 1e-3;

double mel(double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); }

// The power spectrum of the windowed samples, bins 0 .. kFftSize / 2.
std::vector<double> power_spectrum(const int16_t* samples, size_t count) {
  count = std::min(count, kFftSize);
  std::vector<double> windowed(count);
  for (size_t n = 0; n < count; ++n) {
    // The half-sample offset keeps the window symmetric and above zero: a single sample gets
    // weight 1, two samples get 0.5 each.
    const double w =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * (static_cast<double>(n) + 0.5) / static_cast<double>(count));
    windowed[n] = w * samples[n];
  }
  std::vector<double> power(kFftSize / 2 + 1);
  for (size_t k = 0; k < power.size(); ++k) {
    double re = 0;
    double im = 0;
    const double step = -2 * std::numbers::pi * static_cast<double>(k) / kFftSize;
    for (size_t n = 0; n < count; ++n) {
      re += windowed[n] * std::cos(step * static_cast<double>(n));
      im += windowed[n] * std::sin(step * static_cast<double>(n));
    }
    power[k] = re * re + im * im;
  }
  return power;
}

}  // namespace

std::vector<double> mel_cepstrum(const int16_t* samples, size_t count, int rate) {
  const std::vector<double> power = power_spectrum(samples, count);
  // Triangular bands evenly spaced on the mel scale up to half the rate.
  const double top = mel(rate / 2.0);
  std::vector<double> edges(kMelBands + 2);
  for (size_t i = 0; i < edges.size(); ++i) {
    const double m = top * static_cast<double>(i) / (kMelBands + 1);
    // The last edge falls on the last bin: at 16000 Hz, 8000 * 512 / 16000 = 256.
    edges[i] = 700.0 * (std::pow(10.0, m / 2595.0) - 1.0) * kFftSize / rate;   // in bins
  }
  std::vector<double> bands(kMelBands);
  for (int b = 0; b < kMelBands; ++b) {
    double sum = 0;
    for (size_t k = 0; k < power.size(); ++k) {
      const double x = static_cast<double>(k);
      double weight = 0;
      if (x > edges[b] && x <= edges[b + 1]) weight = (x - edges[b]) / (edges[b + 1] - edges[b]);
      else if (x > edges[b + 1] && x < edges[b + 2]) weight = (edges[b + 2] - x) / (edges[b + 2] - edges[b + 1]);
      sum += weight * power[k];
    }
    bands[b] = 0.5 * std::log(sum + kFloor);   // the log amplitude
  }
  // The cepstrum of the log amplitude on the mel scale:
  // ln |H(w)| = c0 + 2 sum c_i cos(i w), sampled at the bands' centres.
  std::vector<double> c(kCepstra);
  // c0 is left out, so loudness hardly counts: a gain adds the same amount to each band well above
  // the floor, and these cosines sum to zero over the bands.
  for (int i = 1; i <= kCepstra; ++i) {
    double sum = 0;
    for (int b = 0; b < kMelBands; ++b) sum += bands[b] * std::cos(std::numbers::pi * i * (b + 0.5) / kMelBands);
    c[static_cast<size_t>(i - 1)] = sum / kMelBands;
  }
  return c;
}

// Compares up to the shorter vector. An empty one gives 0, which would pass for a perfect join, so
// join_figures skips units without cepstra. A difference of 1 in one coefficient alone gives about
// 6.14 dB.
double cepstral_distance(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return 10.0 / std::numbers::ln10 * std::sqrt(2.0 * sum);
}

std::vector<JoinRow> join_figures(const voicekit::Dictionary& d) {
  const size_t n = d.phones.size();
  // The cepstra of each unit's first and last period.
  std::vector<std::vector<double>> head(d.units.size());
  std::vector<std::vector<double>> tail(d.units.size());
  for (size_t u = 0; u < d.units.size(); ++u) {
    const voicekit::Unit& unit = d.units[u];
    // A period needs a mark at both ends. Units with fewer keep empty vectors, which the pairing
    // below skips; with exactly two marks, head and tail are the same period.
    if (unit.marks.size() < 2) continue;
    const auto period = [&](size_t k) {
      const size_t from = static_cast<size_t>(unit.marks[k].position);
      const size_t to = std::min(static_cast<size_t>(unit.marks[k + 1].position), unit.samples.size());
      return mel_cepstrum(unit.samples.data() + from, to > from ? to - from : 0, d.rate);
    };
    head[u] = period(0);
    tail[u] = period(unit.marks.size() - 2);
  }
  std::map<int16_t, std::vector<double>> by_class;
  std::vector<double> all;
  for (size_t p = 0; p < n; ++p) {
    for (size_t x = 0; x < n; ++x) {
      // A negative cell means the voice has no unit for that pair. Three units ending in p and
      // four starting with it give twelve distances.
      const int ending = d.cell(static_cast<int>(x), static_cast<int>(p));
      if (ending < 0 || tail[static_cast<size_t>(ending)].empty()) continue;
      for (size_t y = 0; y < n; ++y) {
        const int starting = d.cell(static_cast<int>(p), static_cast<int>(y));
        if (starting < 0 || head[static_cast<size_t>(starting)].empty()) continue;
        const double distance =
            cepstral_distance(tail[static_cast<size_t>(ending)], head[static_cast<size_t>(starting)]);
        by_class[d.phones[p].phone_class].push_back(distance);
        all.push_back(distance);
      }
    }
  }
  std::vector<JoinRow> rows;
  const auto row = [](std::string group, const std::vector<double>& values) {
    return JoinRow{std::move(group), values.size(), median(values), quantile(values, 0.95)};
  };
  for (const auto& [phone_class, values] : by_class)
    rows.push_back(row(voicekit::phone_class_word(phone_class), values));
  // Added even when there are no joins, so the result is never empty.
  rows.push_back(row("all", all));
  return rows;
}

}  // namespace kvx::festvox
