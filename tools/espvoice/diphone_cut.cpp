#include "tools/espvoice/diphone_cut.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvx::espvoice {

namespace {

constexpr size_t kMaxMarks = 256;
// A vowel is not cut at a period with less than this share of the energy
// of the strongest period of its middle half (a quarter: half its
// amplitude).
constexpr double kWeakPeriod = 0.25;

// The index of the mark nearest position among marks [from, to); -1 when
// there is none.
int nearest(const std::vector<voicekit::Mark>& marks, int position, int from, int to) {
  int best = -1;
  for (int i = from; i < to; ++i)
    if (best < 0 || std::abs(marks[static_cast<size_t>(i)].position - position) <
                        std::abs(marks[static_cast<size_t>(best)].position - position))
      best = i;
  return best;
}

// The marks inside [start, end): [first, last).
std::pair<int, int> marks_within(const std::vector<voicekit::Mark>& marks, int start, int end) {
  int first = 0;
  while (first < static_cast<int>(marks.size()) && marks[static_cast<size_t>(first)].position < start) ++first;
  int last = first;
  while (last < static_cast<int>(marks.size()) && marks[static_cast<size_t>(last)].position < end) ++last;
  return {first, last};
}

// How much the period before mark i differs from the one after it,
// relative to their energy.
double period_change(const std::vector<int16_t>& x, int mark, int period) {
  double diff = 0.0;
  double energy = 0.0;
  for (int k = 0; k < period; ++k) {
    const size_t before = static_cast<size_t>(mark - period + k);
    const size_t after = static_cast<size_t>(mark + k);
    if (mark - period + k < 0 || after >= x.size()) return std::numeric_limits<double>::max();
    const double d = static_cast<double>(x[before]) - x[after];
    diff += d * d;
    energy += static_cast<double>(x[before]) * x[before] + static_cast<double>(x[after]) * x[after];
  }
  return energy > 0 ? diff / energy : std::numeric_limits<double>::max();
}

// The energy of the period that begins at a mark.
double period_energy(const std::vector<int16_t>& x, int mark, int period) {
  double energy = 0.0;
  for (int k = 0; k < period && static_cast<size_t>(mark + k) < x.size(); ++k)
    energy += static_cast<double>(x[static_cast<size_t>(mark + k)]) * x[static_cast<size_t>(mark + k)];
  return energy;
}

// The mark a phone is cut at; -1 when it holds none.
int cut_mark(const Recording& recording, const std::vector<voicekit::Mark>& marks, const Pulse& pulse,
             const festvox::LabelRow& row, const PhoneSpan& span) {
  const auto [first, last] = marks_within(marks, span.start, span.end);
  if (first >= last) return -1;
  const int middle = (span.start + span.end) / 2;
  if (row.phone.type != PHONE_TYPE_VOWEL || pulse.period <= 0) return nearest(marks, middle, first, last);
  const int quarter = (span.end - span.start) / 4;
  const auto position = [&](int i) { return marks[static_cast<size_t>(i)].position; };
  const auto candidate = [&](int i) {
    return position(i) >= middle - quarter && position(i) <= middle + quarter && marks[static_cast<size_t>(i)].voiced;
  };
  // A period far weaker than the strongest of the middle half is the
  // vowel's fading into a closure or a pause, however steady: no cut there.
  double loudest = 0.0;
  for (int i = first; i < last; ++i) {
    if (candidate(i)) loudest = std::max(loudest, period_energy(recording.samples, position(i), pulse.period));
  }
  int best = -1;
  double best_change = std::numeric_limits<double>::max();
  for (int i = first; i < last; ++i) {
    const int p = position(i);
    if (!candidate(i) || period_energy(recording.samples, p, pulse.period) < kWeakPeriod * loudest) continue;
    const double change = period_change(recording.samples, p, pulse.period);
    if (change < best_change) {
      best_change = change;
      best = i;
    }
  }
  return best >= 0 ? best : nearest(marks, middle, first, last);
}

}  // namespace

bool cut_diphone(const Recording& recording, const std::vector<voicekit::Mark>& marks, const Pulse& pulse,
                 const festvox::LabelTable& table, size_t left, voicekit::Unit* unit, Cut* cut) {
  const PhoneSpan& a = recording.spans[left];
  const PhoneSpan& b = recording.spans[left + 1];
  const int first = cut_mark(recording, marks, pulse, table.rows()[static_cast<size_t>(a.row)], a);
  const int last = cut_mark(recording, marks, pulse, table.rows()[static_cast<size_t>(b.row)], b);
  if (first < 0 || last < 0 || last - first < 2 || static_cast<size_t>(last - first + 1) > kMaxMarks) return false;
  const int middle = nearest(marks, b.start, first + 1, last);
  if (middle < 0) return false;

  const int start = marks[static_cast<size_t>(first)].position;
  const int end = marks[static_cast<size_t>(last)].position;
  voicekit::Unit u;
  u.samples.assign(recording.samples.begin() + start, recording.samples.begin() + end + 1);
  for (int i = first; i <= last; ++i) {
    const voicekit::Mark& m = marks[static_cast<size_t>(i)];
    u.marks.push_back({m.position - start, m.voiced});
  }
  u.middle = middle - first;
  *unit = std::move(u);
  *cut = {a, b, start, marks[static_cast<size_t>(middle)].position, end};
  return true;
}

}  // namespace kvx::espvoice
