// The mail reader's "now": the current time, or a fixed clock that tests
// and tools set (relative dates and the machine's zone offset read it).
#pragma once

#include <ctime>

// The current time as the mail reader sees it.
time_t mail_now();
// Replaces the clock; null restores the system clock.
void mail_set_clock(time_t (*now)());
