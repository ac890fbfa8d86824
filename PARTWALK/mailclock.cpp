// The mail reader's clock.
#include "PARTWALK/mailclock.h"

#include <atomic>

namespace {

// Serves the time from one shared atomic function pointer, or from the system clock when null.
std::atomic<time_t (*)()> g_clock{nullptr};

}  // namespace

time_t mail_now() {
  time_t (*now)() = g_clock.load();
  return now != nullptr ? now() : std::time(nullptr);
}

void mail_set_clock(time_t (*now)()) { g_clock.store(now); }
