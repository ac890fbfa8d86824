// The phoneme items of ddtp (see dtp_points.h).
#include "lowmarsh/dtp/dtp_points.h"

#include <algorithm>
#include <cstring>

namespace {

// Target lengths are in these units, 11 to the millisecond; phoneme durations and the cursor's
// times are in milliseconds.
constexpr int kUnitsPerMs = 11;
constexpr int kMaxStep = 255;
constexpr int kMaxChange = 127;

struct Break {
  int64_t at;
  int pitch;
};

void put16(uint8_t* at, int value) {
  const int16_t v = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  std::memcpy(at, &v, sizeof v);
}

// The pitch at time x in target j (which starts at t).
int pitch_in(const DvfTarget* targets, int count, int j, int64_t t, int64_t x) {
  // Linear from this target's pitch to the next one's; the last target and one of length 0 hold
  // their own pitch. Example: from 100 to 120 over 1100 units, 50 ms in gives 100 + 20 * 550 /
  // 1100 = 110.
  const int length = targets[j].length;
  if (length == 0 || j + 1 >= count) return targets[j].pitch;
  const double value = targets[j].pitch + static_cast<double>(targets[j + 1].pitch - targets[j].pitch) *
                                              kUnitsPerMs * static_cast<double>(x - t) / length + 0.5;
  return static_cast<int>(value);
}

}  // namespace

uint8_t dtp_symbol(uint8_t c) {
  static constexpr char kPlain[] = "#$?@AEGHIJNOSVYZ^abdefghijklmnoprstuvwyz";
  if (c != 0 && std::strchr(kPlain, c) != nullptr) return c;
  switch (c) {
    case 0x90: return 0xC9;
    case 0x99: return 0xD6;
    case 0x83: return 0xE2;
    case 0x88: return 0xEA;
    case 0x93: return 0xF4;
    case 0x94: return 0xF6;
    case 0x96: return 0xFB;
    default: return 0;
  }
}

DtpCursor dtp_begin(const DvfTarget* targets, int count) {
  DtpCursor c;
  if (count > 0) c.pitch = targets[0].pitch;
  return c;
}

int dtp_phoneme(const DvfTarget* targets, int count, DtpCursor& cur, uint8_t name, int duration, uint8_t* out) {
  const int64_t end = cur.start_ms + std::max(duration, 0);
  Break breaks[DTP_MAX_POINTS];
  int n = 0;
  int j = std::clamp(cur.target, 0, std::max(count - 1, 0));
  int64_t t = cur.target_ms;
  // The targets the phoneme crosses: a point at the end of each.
  while (count > 0 && j + 1 < count && targets[j].length != 0 && t + targets[j].length / kUnitsPerMs < end) {
    // The strict test above leaves a target that ends exactly with the phoneme to the last point
    // and the cursor update below. A target of length 0 is never left.
    const int64_t at = t + targets[j].length / kUnitsPerMs;
    const Break b{at, pitch_in(targets, count, j, t, at)};
    // Past the ninth target the targets merge into the last point.
    if (n < DTP_TARGETS_PER_PHONEME - 1) breaks[n++] = b;
    t = at;
    ++j;
  }
  breaks[n++] = Break{end, count > 0 ? pitch_in(targets, count, j, t, end) : cur.pitch};
  // The points, with intermediate ones where a stretch passes the fields.
  std::memset(out, 0, DTP_PHO_SIZE);
  out[2] = name;
  out[3] = ' ';
  put16(out + 4, cur.pitch);
  int written = 0;
  int64_t prev_at = cur.start_ms;
  int prev_pitch = cur.pitch;
  // These add up the clamped values actually written, so what a clamp cuts off is carried into the
  // following points.
  int64_t sent_at = cur.start_ms;
  int sent_pitch = cur.pitch;
  for (int i = 0; i < n; ++i) {
    const int64_t span = breaks[i].at - prev_at;
    const int change = breaks[i].pitch - prev_pitch;
    // Both divisions round up: a span of 600 ms and a change of 200 need max(1, 3, 2) = 3 pieces,
    // ending at 200, 400 and 600 ms.
    const int need = static_cast<int>(std::max<int64_t>(
        {1, (span + kMaxStep - 1) / kMaxStep, (std::abs(change) + kMaxChange - 1) / kMaxChange}));
    // One point is kept free for each later break, so splitting an early stretch cannot push out
    // the phoneme's end.
    const int room = DTP_MAX_POINTS - written - (n - i - 1);
    const int pieces = std::clamp(need, 1, std::max(room, 1));
    for (int k = 1; k <= pieces && written < DTP_MAX_POINTS; ++k) {
      // Each point is computed from the stretch's start, not from the previous point, so rounding
      // does not add up and the last piece lands on the break.
      const int64_t at = prev_at + span * k / pieces;
      const int pitch = prev_pitch + change * k / pieces;
      const int step = static_cast<int>(std::clamp<int64_t>(at - sent_at, 0, kMaxStep));
      const int delta = std::clamp(pitch - sent_pitch, -128, kMaxChange);
      uint8_t* point = out + 8 + 4 * written;
      point[0] = static_cast<uint8_t>(step);
      point[1] = static_cast<uint8_t>(static_cast<int8_t>(delta));
      sent_at += step;
      sent_pitch += delta;
      ++written;
    }
    prev_at = breaks[i].at;
    prev_pitch = breaks[i].pitch;
  }
  put16(out, written);
  // The next phoneme starts in the next target when this one ended exactly
  // at its target's end.
  if (count > 0 && targets[j].length != 0 && t + targets[j].length / kUnitsPerMs == end && j + 1 < count) {
    cur.target = j + 1;
    cur.target_ms = t + targets[j].length / kUnitsPerMs;
  } else {
    cur.target = j;
    cur.target_ms = t;
  }
  cur.start_ms = end;
  // The last break is the phoneme's end, present even with no targets; its unclamped pitch is
  // where the next phoneme starts.
  cur.pitch = breaks[n - 1].pitch;
  return 8 + 4 * written;
}
