// The timing object of a Dutch sentence (see dvf_timing.h).
#include "lowmarsh/dvf/dvf_timing.h"

#include <algorithm>
#include <cstddef>

namespace {

// Holds a sentence's voice settings and per-position arrays, and reads back the pitch points
// stored in them. The setters check their arguments before they write, so a refused call leaves
// the object as it was. The register has to be set before speed and pitch, because setting it puts
// both back to 5 and overwrites the pitch offset. The arrays have no room for positions until they
// are sized.
constexpr int kRegisterOffset[10] = {0, 0, -50, -29, -12, -12, 12, 12, 24, 24};

}  // namespace

int dvf_register_offset(int r) { return r >= 1 && r <= 9 ? kRegisterOffset[r] : 0; }

std::unique_ptr<DvfTiming> dvf_timing_new() { return std::make_unique<DvfTiming>(); }

void dvf_timing_size(DvfTiming& timing, int n) {
  const size_t size = static_cast<size_t>(n < 0 ? 0 : n);
  timing.capacity = static_cast<uint16_t>(size);
  timing.durations.assign(size, 0);
  timing.rule_durations.assign(size, 0);
  timing.rule_counts.assign(size, 0);
  // One point per ten positions, rounded down: 95 positions give room for 9 points, fewer than 10
  // give none.
  timing.rule_points.assign(size / 10, DvfPoint{0, 0});
  timing.points_used = 0;
  timing.points_room = static_cast<int16_t>(size / 10);
  timing.unit_values.assign(size, 0);
  timing.bursts.assign(size, 0);
}

int dvf_set_register(DvfTiming* timing, int r) {
  if (timing == nullptr) return -1;
  if (r < 1 || r > 9) return -2;
  timing->voice_register = static_cast<int16_t>(r);
  timing->speed = 5;
  timing->pitch = 5;
  timing->base_offset = static_cast<int16_t>(dvf_register_offset(r));
  return 0;
}

int dvf_set_speed_pitch(DvfTiming* timing, int speed, int pitch) {
  if (timing == nullptr) return -1;
  if (speed < 0 || speed > 9 || pitch < 0 || pitch > 9) return -2;
  // Zero passes the range check but means "keep the present value", here and for the pitch below.
  if (speed != 0) timing->speed = static_cast<int16_t>(speed);
  if (pitch != 0) {
    timing->pitch = static_cast<int16_t>(pitch);
    // Worked out afresh from the register, so repeated calls do not add up. Pitch 5 contributes
    // nothing, which matches what dvf_set_register leaves; register 3 with pitch 7 gives -29 + 28
    // - 20 = -21.
    timing->base_offset = static_cast<int16_t>(dvf_register_offset(timing->voice_register) + 4 * pitch - 20);
  }
  return 0;
}

int dvf_set_level(DvfTiming* timing, int level) {
  if (timing == nullptr) return -1;
  if (level < 0 || level > 9) return -2;
  timing->level = static_cast<int16_t>(level);
  return 0;
}

int dvf_get_level(const DvfTiming* timing, int* level) {
  if (timing == nullptr) return -1;
  *level = timing->level;
  return 0;
}

int dvf_get_voice(const DvfTiming* timing, int* voice_register, int* speed, int* pitch) {
  if (timing == nullptr) return -1;
  *voice_register = timing->voice_register;
  *speed = timing->speed;
  *pitch = timing->pitch;
  return 0;
}

int dvf_set_duration_speed(DvfTiming* timing, int speed) {
  if (timing == nullptr || speed < 1 || speed > 9) return -1;
  timing->duration_speed = static_cast<int16_t>(speed);
  return 0;
}

int dvf_rule_points_at(const DvfTiming& timing, int position, DvfPoint* out, int room) {
  if (position < 1 || static_cast<size_t>(position) > timing.rule_counts.size() || out == nullptr) return 0;
  const size_t used = std::min<size_t>(static_cast<size_t>(std::max<int16_t>(timing.points_used, 0)),
                                       timing.rule_points.size());
  size_t first = 0;
  // The points carry no position of their own, so the start is the sum of the earlier counts: with
  // counts 2, 0, 3 the points of position 3 start at index 2.
  for (int p = 1; p < position; ++p) first += timing.rule_counts[static_cast<size_t>(p) - 1];
  size_t count = timing.rule_counts[static_cast<size_t>(position) - 1];
  if (first >= used) return 0;
  // The counts may promise more points than were stored, so the copy is also held to what is left
  // and to the caller's room.
  count = std::min({count, used - first, static_cast<size_t>(std::max(room, 0))});
  std::copy_n(timing.rule_points.begin() + static_cast<std::ptrdiff_t>(first), count, out);
  return static_cast<int>(count);
}

int dvf_get_duration_speed(const DvfTiming* timing) { return timing != nullptr ? timing->duration_speed : 5; }
