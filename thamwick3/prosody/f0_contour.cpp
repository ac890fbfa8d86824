#include "thamwick3/prosody/f0_contour.h"

#include "global/syc/sycmsg.h"

namespace {

constexpr const char* F0_SOURCE = "thamwick3/prosody/f0";
constexpr int MAX_POINTS = 10;

double value_at(const F0Target& t, double time) {
  return t.start_f0 + (time - t.start_time) * (t.end_f0 - t.start_f0) / (t.end_time - t.start_time);
}

// The straight line across the gap between two targets.
double gap_value(const F0Target& before, const F0Target& after, double time) {
  if (after.start_time <= before.end_time) return after.start_f0;
  return before.end_f0 + (time - before.end_time) * (after.start_f0 - before.end_f0) /
                             (after.start_time - before.end_time);
}

// The contour's value at time, from target first on.
double contour_at(const std::vector<F0Target>& targets, size_t first, double time) {
  if (first >= targets.size()) return targets.empty() ? 0.0 : targets.back().end_f0;
  for (size_t i = first; i < targets.size(); ++i) {
    const F0Target& t = targets[i];
    if (time < t.start_time) return i == 0 ? t.start_f0 : gap_value(targets[i - 1], t, time);
    if (time <= t.end_time) return value_at(t, time);
  }
  return targets.back().end_f0;
}

void add_target(SycProcess* engine, double from_f0, double to_f0, double from, double to,
                std::vector<F0Target>* targets) {
  if (from == to) {
    SycMsg(engine, SYC_LVL_TRACE, "%s (%d): bad target requested\n", F0_SOURCE, __LINE__);
    return;
  }
  targets->push_back({from_f0, to_f0, from, to});
}

}  // namespace

void f0_add_syllable_targets(SycProcess* engine, const F0SyllableTimes& s, const int* q,
                             std::vector<F0Target>* targets) {
  const size_t first = targets->size();
  const double mid = (s.nucleus_start + s.nucleus_end) / 2;
  if (s.nucleus_start > s.start) add_target(engine, q[0], q[1], s.start, s.nucleus_start, targets);
  if (s.nucleus_start < mid) add_target(engine, q[1], q[2], s.nucleus_start, mid, targets);
  if (s.nucleus_end > mid) add_target(engine, q[2], q[3], mid, s.nucleus_end, targets);
  if (s.nucleus_end < s.end) add_target(engine, q[3], q[4], s.nucleus_end, s.end, targets);
  if (first > 0 && targets->size() > first) {
    F0Target& before = (*targets)[first - 1];
    F0Target& after = (*targets)[first];
    if (after.start_time == before.end_time) {
      const double joined = (before.end_f0 + after.start_f0) / 2;
      before.end_f0 = after.start_f0 = joined;
    }
  }
}

F0PhonemePitch f0_read_phoneme(SycProcess* engine, const std::vector<F0Target>& targets, size_t* next, double x,
                               double duration) {
  F0PhonemePitch pitch{};
  const double e = x + duration;
  while (*next < targets.size() && targets[*next].end_time < x) ++*next;
  pitch.f0 = contour_at(targets, *next, x);
  if (duration <= 0) return pitch;
  double values[MAX_POINTS + 1];
  double places[MAX_POINTS + 1];
  int points = 0;
  auto add_point = [&](double value, double place) {
    if (points > 0 && places[points - 1] == place) return;
    if (points < MAX_POINTS) {
      values[points] = value;
      places[points++] = place;
    }
  };
  for (size_t i = *next; i < targets.size() && targets[i].start_time < e; ++i) {
    const F0Target& t = targets[i];
    if (t.start_time > x) add_point(t.start_f0, (t.start_time - x) / duration);
    if (t.end_time > x && t.end_time < e) add_point(t.end_f0, (t.end_time - x) / duration);
  }
  // A phoneme that ends before the contour has begun ends at 0.
  const bool before_first = !targets.empty() && targets.front().start_time > e;
  values[points] = before_first ? 0.0 : contour_at(targets, *next, e);
  places[points] = 1.0;
  if (points == 0 || places[points - 1] != 1.0) ++points;
  for (int p = 0; p < points; ++p) {
    if (p < F0_MAX_CHANGES) {
      pitch.value[p] = values[p];
      pitch.place[p] = places[p];
      pitch.changes = p + 1;
    } else {
      SycMsg(engine, SYC_LVL_TRACE, "%s (%d): too many F0 changes in phoneme\n", F0_SOURCE, __LINE__);
      pitch.value[F0_MAX_CHANGES - 1] = values[p];
      pitch.place[F0_MAX_CHANGES - 1] = places[p];
    }
  }
  return pitch;
}
