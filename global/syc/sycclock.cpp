// The engine's clock: seconds and milliseconds of the real-time clock.
#include <ctime>

#include "global/syc/sycbib_internal.h"

// Reads the real-time clock into the engine and calculates with pairs of seconds and milliseconds;
// a difference is positive when the second time is later.
void SycClockRead(SycProcess* engine) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  engine->clock.sec = ts.tv_sec;
  engine->clock.ms = static_cast<int32_t>(ts.tv_nsec / 1000000);
}

SycTime syc_time_add_ms(SycTime t, long ms) {
  long total = t.ms + ms;
  long carry = total / 1000;
  long rest = total % 1000;
  // For 200 ms plus -500 the rest is -300: it becomes 700 and a second is borrowed.
  if (rest < 0) {
    rest += 1000;
    --carry;
  }
  return SycTime{t.sec + carry, static_cast<int32_t>(rest)};
}

int syc_time_cmp(SycTime a, SycTime b) {
  if (a.sec != b.sec) return a.sec < b.sec ? -1 : 1;
  if (a.ms != b.ms) return a.ms < b.ms ? -1 : 1;
  return 0;
}

long syc_time_diff_ms(SycTime a, SycTime b) {
  return static_cast<long>((b.sec - a.sec) * 1000 + (b.ms - a.ms));
}
