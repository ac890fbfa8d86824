/*
 * Synthesises one diphone as 16-bit samples with its pitch marks. The marks of both halves are
 * laid out first, because they fix the boundary, the length and the places of the pulses. A source
 * signal is then filled in, sent through three resonators in a row and scaled by its peak. Noise
 * generator and resonators carry state from one sample to the next, so samples must be taken in
 * order.
 */
#include "tools/voicekit/synth_signal.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kvx::voicekit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBandwidths[3] = {80.0, 100.0, 140.0};  // Hz
constexpr double kVoicedPeak = 12000.0;
constexpr double kNoisePeak = 6000.0;

// The pitch marks of one half-phone.
struct HalfMarks {
  int count = 1;
  int spacing = 1;
  bool voiced = false;
};

HalfMarks half_marks(const Timbre& t, const UnitShape& shape) {
  HalfMarks h;
  h.voiced = t.source == Timbre::kPulses;
  h.spacing = h.voiced ? static_cast<int>(std::lround(shape.rate / shape.f0)) : shape.rate / 100;
  h.spacing = std::max(h.spacing, 1);
  // The half becomes count x spacing samples, not exactly half_samples: at 16000 Hz and 800
  // samples, an F0 of 100 gives 5 marks 160 apart, but 110 gives 6 marks 145 apart, 870 samples.
  h.count = std::max(1, static_cast<int>(std::lround(static_cast<double>(shape.half_samples) / h.spacing)));
  return h;
}

// A two-pole resonator whose centre frequency may change at every sample
// (unit gain at 0 Hz).
class Resonator {
 public:
  // The bandwidth sets the pole radius r_, and c_ is minus its square. Both are fixed, so only b
  // has to follow the frequency.
  Resonator(double bandwidth, int rate) : m_rate(rate), c_(-std::exp(-2.0 * kPi * bandwidth / rate)),
                                          r_(std::exp(-kPi * bandwidth / rate)) {}
  double step(double x, double frequency) {
    const double b = 2.0 * r_ * std::cos(2.0 * kPi * frequency / m_rate);
    // The factor 1 - b - c_ makes a constant input come out unchanged at a steady frequency.
    const double y = (1.0 - b - c_) * x + b * m_y1 + c_ * m_y2;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
  }

 private:
  int m_rate;
  double c_;
  double r_;
  double m_y1 = 0.0;
  double m_y2 = 0.0;
};

// Uniform noise in [-1, 1) from a 32-bit xorshift.
class Noise {
 public:
  // A zero state would stay zero for ever under the shifts, so seed 0 is replaced.
  explicit Noise(uint32_t seed) : m_state(seed != 0 ? seed : 0x9E3779B9u) {}
  double next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t m_state;
};

}  // namespace

Unit synth_unit(const Timbre& a, const Timbre& b, const UnitShape& shape) {
  const HalfMarks ha = half_marks(a, shape);
  const HalfMarks hb = half_marks(b, shape);
  Unit unit;
  int position = 0;
  for (int i = 0; i < ha.count; ++i, position += ha.spacing) unit.marks.push_back({position, ha.voiced});
  const int boundary = position;
  // Index of b's first mark, which lies on the boundary.
  unit.middle = ha.count;
  for (int i = 0; i < hb.count; ++i, position += hb.spacing) unit.marks.push_back({position, hb.voiced});
  // Closes the last period without a pulse of its own; with the length of position + 1 it falls on
  // the last sample.
  unit.marks.push_back({position, hb.voiced});
  const int length = position + 1;

  // The source: a pulse on every voiced mark but the last, noise over an
  // unvoiced half, nothing over a silent one.
  std::vector<double> source(static_cast<size_t>(length), 0.0);
  for (size_t i = 0; i + 1 < unit.marks.size(); ++i)
    if (unit.marks[i].voiced) source[static_cast<size_t>(unit.marks[i].position)] = 1.0;
  Noise noise(shape.seed);
  for (int n = 0; n < length; ++n) {
    const Timbre& t = n < boundary ? a : b;
    if (t.source == Timbre::kNoise) source[static_cast<size_t>(n)] = noise.next();
  }

  // Three resonators gliding from a's formants to b's (a silent phone
  // takes its neighbour's), each kept below 0.45 of the rate.
  const Timbre& from = a.source == Timbre::kSilence ? b : a;
  const Timbre& to = b.source == Timbre::kSilence ? a : b;
  std::vector<Resonator> resonators;
  for (double bw : kBandwidths) resonators.emplace_back(bw, shape.rate);
  std::vector<double> out(static_cast<size_t>(length), 0.0);
  const double ceiling = 0.45 * shape.rate;
  for (int n = 0; n < length; ++n) {
    const double x = length > 1 ? static_cast<double>(n) / (length - 1) : 0.0;
    double y = source[static_cast<size_t>(n)] * (n < boundary ? a.level : b.level);
    // Each resonator filters the output of the one before it, not the source.
    for (int k = 0; k < 3; ++k)
      y = resonators[static_cast<size_t>(k)].step(
          y, std::min(ceiling, from.formants[k] + (to.formants[k] - from.formants[k]) * x));
    // Silence is forced after filtering, so the ringing of a sounding first half does not run into
    // it.
    const bool silent = (n < boundary ? a : b).source == Timbre::kSilence;
    out[static_cast<size_t>(n)] = silent ? 0.0 : y;
  }

  double peak = 0.0;
  for (double v : out) peak = std::max(peak, std::fabs(v));
  const bool voiced = a.source == Timbre::kPulses || b.source == Timbre::kPulses;
  // A unit that is silent throughout has peak 0 and must not be divided by it. One voiced half is
  // enough for the higher peak.
  const double scale = peak > 0.0 ? (voiced ? kVoicedPeak : kNoisePeak) / peak : 0.0;
  unit.samples.reserve(static_cast<size_t>(length));
  for (double v : out) unit.samples.push_back(static_cast<int16_t>(std::lround(v * scale)));
  return unit;
}

}  // namespace kvx::voicekit
