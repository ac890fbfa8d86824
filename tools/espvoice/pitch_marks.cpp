#include "tools/espvoice/pitch_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kvx::espvoice {

namespace {

constexpr int kLowestF0 = 60;
constexpr int kHighestF0 = 400;
// A voiced period whose peak is below the stretch's loudest divided by
// this is taken for silence.
constexpr int kQuietRatio = 20;

// A stretch of samples and whether its phones are voiced.
struct Stretch {
  int start = 0;
  int end = 0;
  bool voiced = false;
};

std::vector<Stretch> stretches(const Recording& recording, const festvox::LabelTable& table) {
  std::vector<Stretch> out;
  int cursor = 0;
  for (const PhoneSpan& span : recording.spans) {
    const bool voiced = table.rows()[static_cast<size_t>(span.row)].voiced;
    const int start = std::max(span.start, cursor);
    if (start > cursor) out.push_back({cursor, start, false});
    if (span.end <= start) continue;
    if (!out.empty() && out.back().voiced == voiced && out.back().end == start)
      out.back().end = span.end;
    else
      out.push_back({start, span.end, voiced});
    cursor = span.end;
  }
  const int total = static_cast<int>(recording.samples.size());
  if (cursor < total) out.push_back({cursor, total, false});
  return out;
}

// The index of the largest polarity-signed sample in [from, to).
int peak(const std::vector<int16_t>& x, int from, int to, int polarity) {
  int best = from;
  for (int n = from; n < to; ++n)
    if (polarity * x[static_cast<size_t>(n)] > polarity * x[static_cast<size_t>(best)]) best = n;
  return best;
}

}  // namespace

Pulse measure_pulse(const std::vector<int16_t>& samples, int start, int end) {
  Pulse pulse;
  const int min_lag = kVoiceRate / kHighestF0;
  const int max_lag = kVoiceRate / kLowestF0;
  start = std::max(start, 0);
  end = std::min(end, static_cast<int>(samples.size()));
  if (end - start < 2 * max_lag) return pulse;
  std::vector<double> score(static_cast<size_t>(max_lag + 2), 0.0);
  double best = 0.0;
  for (int lag = min_lag; lag <= max_lag + 1; ++lag) {
    double sum = 0.0;
    double head = 0.0;
    double tail = 0.0;
    for (int n = start; n + lag < end; ++n) {
      const double a = samples[static_cast<size_t>(n)];
      const double b = samples[static_cast<size_t>(n + lag)];
      sum += a * b;
      head += a * a;
      tail += b * b;
    }
    score[static_cast<size_t>(lag)] = head > 0 && tail > 0 ? sum / std::sqrt(head * tail) : 0.0;
    best = std::max(best, score[static_cast<size_t>(lag)]);
  }
  // The shortest lag that peaks near the best correlation: the period, not
  // a multiple of it.
  for (int lag = min_lag + 1; best > 0.3 && lag <= max_lag; ++lag) {
    const double s = score[static_cast<size_t>(lag)];
    if (s >= 0.9 * best && s >= score[static_cast<size_t>(lag - 1)] && s >= score[static_cast<size_t>(lag + 1)]) {
      pulse.period = lag;
      break;
    }
  }
  int high = 0;
  int low = 0;
  for (int n = start; n < end; ++n) {
    high = std::max<int>(high, samples[static_cast<size_t>(n)]);
    low = std::min<int>(low, samples[static_cast<size_t>(n)]);
  }
  pulse.polarity = -low > high ? -1 : 1;
  return pulse;
}

std::vector<voicekit::Mark> place_marks(const Recording& recording, const festvox::LabelTable& table,
                                        const Pulse& pulse) {
  const std::vector<int16_t>& x = recording.samples;
  const int period = std::max(pulse.period, 1);
  const int reach = std::max(period / 5, 1);
  std::vector<voicekit::Mark> marks;
  const auto last = [&] { return marks.empty() ? -period : marks.back().position; };
  for (const Stretch& s : stretches(recording, table)) {
    if (!s.voiced) {
      for (int n = std::max(s.start, last() + kUnvoicedStep / 2); n < s.end; n += kUnvoicedStep)
        marks.push_back({n, false});
      continue;
    }
    const int from = std::max(s.start, last() + period / 2);
    if (from >= s.end) continue;
    // A period far weaker than the stretch's loudest (the closure before a
    // plosive that the synthesiser counts to the vowel) has no glottal
    // peak: it gets a plain mark, and the next loud period is searched for
    // whole.
    int loudest = 0;
    for (int n = s.start; n < s.end; ++n) loudest = std::max(loudest, std::abs(static_cast<int>(x[static_cast<size_t>(n)])));
    const int quiet = loudest / kQuietRatio;
    bool searching = true;
    int at = from;
    while (at < s.end) {
      const int lo = searching ? at : std::max(at - reach, last() + period / 2);
      const int hi = std::min(searching ? at + period : at + reach + 1, s.end);
      if (lo >= hi) break;
      const int p = peak(x, lo, hi, pulse.polarity);
      const bool loud = std::abs(static_cast<int>(x[static_cast<size_t>(p)])) > quiet;
      marks.push_back({loud ? p : std::max(at, last() + period / 2), loud});
      searching = !loud;
      at = marks.back().position + period;
    }
  }
  return marks;
}

}  // namespace kvx::espvoice
