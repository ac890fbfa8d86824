// The shared clock of the rate control (rtshared.h) for callers that send
// first and pay afterwards: the charge and the sleep apart.
#pragma once

#include <cstdint>

// Charges the shared clock as rt_pace_shared_us does, without sleeping:
// *wait_ns gets the time the caller owes (0 when within the lead). A caller
// may send first and sleep it off afterwards. 0, or -1 as rt_pace_shared.
int rt_charge_shared_us(int64_t us, int key, int divisor, int64_t* wait_ns);
// Sleeps ns nanoseconds (nothing for ns <= 0).
void rt_sleep_ns(int64_t ns);
