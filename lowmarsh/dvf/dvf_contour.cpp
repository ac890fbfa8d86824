// The pitch targets of a sentence (see dvf_contour.h).
#include "lowmarsh/dvf/dvf_contour.h"

#include <algorithm>

namespace {

constexpr int kMaxPointsPerPhoneme = 9;
// The longest piece, 2700 ms, comes to 29700 length units at 11 per ms, which fits the 16-bit
// length of a target.
constexpr int64_t kMaxTargetMs = 2700;
constexpr int kUnitsPerMs = 11;

// A target on the time line: its pitch and its start in ms.
struct TimedTarget {
  int pitch;
  int64_t start;
};

// The pitch at time x between two targets, in 16.16 fixed point.
int interpolate(const TimedTarget& a, const TimedTarget& b, int64_t x) {
  // Two targets at the same time would divide by zero below. Otherwise 100 at 0 ms and 130 at 300
  // ms give 110 at 100 ms.
  if (b.start == a.start) return a.pitch;
  const int64_t fixed = (static_cast<int64_t>(a.pitch) << 16) +
                        ((static_cast<int64_t>(b.pitch - a.pitch) << 16) * (x - a.start)) / (b.start - a.start);
  return static_cast<int>(fixed >> 16);
}

}  // namespace

int dvf_targets(const EptString& str, int capacity, DvfContour* c) {
  *c = DvfContour{};
  const int room = capacity / 2;
  std::vector<TimedTarget> line;
  int64_t phoneme_start = 0;
  // A failure at any stage empties the contour again, so no half-built phonemes or targets are
  // left in it.
  auto fail = [c] {
    *c = DvfContour{};
    return -1;
  };
  for (int i = 0; i < str.length(); ++i) {
    const EptPosition& p = str.at(i);
    // A length mark is no phoneme here: its duration and points are left out, and kept lets later
    // steps find a phoneme's place in the string.
    if (p.phoneme == ':') continue;
    if (static_cast<int>(c->phonemes.size()) >= capacity) return fail();
    c->phonemes.push_back(p.phoneme);
    c->durations.push_back(p.duration);
    c->kept.push_back(i);
    if (p.kind == EPT_POINTS) {
      const size_t count = std::min(p.points.size(), static_cast<size_t>(kMaxPointsPerPhoneme));
      for (size_t k = 0; k < count; ++k) {
        // A point's time counts from its phoneme's start and may lie outside the phoneme, hence
        // the sorted insertion; points at equal times keep their order of arrival.
        const TimedTarget t{p.points[k].value, phoneme_start + p.points[k].time};
        auto at = std::upper_bound(line.begin(), line.end(), t.start,
                                   [](int64_t x, const TimedTarget& y) { return x < y.start; });
        line.insert(at, t);
        if (static_cast<int>(line.size()) > room) return fail();
      }
    }
    // A negative duration takes no time on the line, though durations keeps it as it is.
    phoneme_start += std::max<int16_t>(p.duration, 0);
  }
  if (line.empty()) return fail();
  // Cut the points before the sentence's start.
  if (line.front().start < 0) {
    auto first = std::find_if(line.begin(), line.end(), [](const TimedTarget& t) { return t.start >= 0; });
    if (first == line.end()) return fail();
    if (first->start > 0) {
      const TimedTarget at_zero{interpolate(*(first - 1), *first, 0), 0};
      *(first - 1) = at_zero;
      --first;
    }
    line.erase(line.begin(), first);
  }
  line.front().start = 0;  // the first target reaches back to the start
  // The last pitch is held to the sentence's end; this closing entry becomes the terminator.
  // Points at or past the end need none.
  if (phoneme_start > line.back().start) line.push_back({line.back().pitch, phoneme_start});
  // Lengths, targets over 2700 ms split.
  std::vector<TimedTarget> split;
  for (size_t j = 0; j + 1 < line.size(); ++j) {
    split.push_back(line[j]);
    // A stretch of 6000 ms is cut at 2700 and 5400; the strict comparison avoids an empty piece
    // when the length is a multiple of 2700.
    for (int64_t at = line[j].start + kMaxTargetMs; at < line[j + 1].start; at += kMaxTargetMs)
      split.push_back({interpolate(line[j], line[j + 1], at), at});
  }
  split.push_back(line.back());
  if (split.size() < 2 || static_cast<int>(split.size()) > room + 1) return fail();
  std::vector<int64_t> lengths(split.size(), 0);
  for (size_t j = 0; j + 1 < split.size(); ++j) lengths[j] = (split[j + 1].start - split[j].start) * kUnitsPerMs;
  // No target before the terminator may have length 0, so it gets one unit, taken from the next
  // target if that can spare it: 0 and 550 become 1 and 549.
  for (size_t j = 0; j + 1 < split.size(); ++j) {
    if (lengths[j] == 0) {
      lengths[j] = 1;
      if (j + 2 < split.size() && lengths[j + 1] > 1) --lengths[j + 1];
    }
  }
  for (size_t j = 0; j < split.size(); ++j) {
    const bool last = j + 1 == split.size();
    c->targets.push_back({static_cast<int16_t>(std::clamp(split[j].pitch, -32768, 32767)),
                          static_cast<uint16_t>(last ? 0 : std::min<int64_t>(lengths[j], 65535))});
  }
  return 0;
}
