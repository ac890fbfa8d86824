// Real-time rate control shared by the server processes of one machine.
//
// The server processes and the engine channels inside each share one
// real-time budget, kept in a 32-byte record in System V shared memory
// (RtShared): a shared pacing clock, the number of running engine channels,
// the rate mode, the number of attached server processes and the total
// audio time produced. The record's key is ftok() of the server
// configuration file (kvx::config_path("korvex.conf")); when that file
// cannot be keyed the record is unreachable.
//
// Each server process counts itself with rt_attach at start and rt_detach at
// its end; each engine thread counts its channel with rt_add_channel and
// rt_remove_channel; the audio output paces its blocks with rt_pace_shared
// (shared clock) or rt_pace / rt_wait_until / rt_clock_add (a channel's own
// clock). The counters are updated atomically across processes; the shared
// clock is changed under a lock word kept in the record.
#pragma once

#include <cstddef>
#include <cstdint>

// A pacing clock: seconds and milliseconds of the real-time clock, and the
// nanoseconds within the millisecond, so that charges smaller than a
// millisecond (a block's share of a large capacity) add up exactly. The same
// 12-byte record is used for the shared clock and for each channel's clock;
// readers that only know seconds and milliseconds see the clock to the
// millisecond.
struct RtClock {
  int32_t sec;
  uint16_t ms;  // 0..999
  uint16_t unused;
  uint32_t ns;  // 0..999999, nanoseconds within the millisecond
};
static_assert(sizeof(RtClock) == 12);
static_assert(offsetof(RtClock, ns) == 8);

// The shared record (native little-endian words).
struct RtShared {
  int32_t clock_lock;   // 0: holder of the shared clock (a process id), 0 when free
  RtClock clock;        // 4: shared pacing clock
  int32_t channels;     // 16: running engine channels
  int32_t mode;         // 20: rate mode
  int32_t processes;    // 24: attached server processes
  int32_t produced_ms;  // 28: audio time produced, in ms
};
static_assert(sizeof(RtShared) == 32);
static_assert(offsetof(RtShared, clock) == 4);
static_assert(offsetof(RtShared, clock) + offsetof(RtClock, ms) == 8);
static_assert(offsetof(RtShared, clock) + offsetof(RtClock, ns) == 12);
static_assert(offsetof(RtShared, channels) == 16);
static_assert(offsetof(RtShared, mode) == 20);
static_assert(offsetof(RtShared, processes) == 24);
static_assert(offsetof(RtShared, produced_ms) == 28);

// Rate modes.
enum {
  RT_MODE_SHARED = 0,         // aggregate output limited through the shared clock (new records)
  RT_MODE_BATCH = 1,          // each channel runs ahead and pays on its own clock
  RT_MODE_UNREACHABLE = 2,    // the record cannot be reached; paced like 0
  RT_MODE_CHANNEL_LIMIT = 3,  // channel limit, phoneme-by-phoneme pacing per channel
};

// How far a pacing clock may run ahead of real time (for rt_pace_shared,
// divided by the divisor).
inline constexpr int RT_AHEAD_LIMIT_MS = 4000;
// Caller keys of the pacing functions.
inline constexpr int RT_MAX_CALLER_KEY = 9;

// Counts this process; creates the record when there is none yet. The new
// process count, or -1.
int rt_attach();
// Uncounts this process (never below 0) and unmaps the record; the record
// is removed when no counted process is left. The new count, or -1 when the
// record cannot be reached or this process was not counted.
int rt_detach();
// The rate mode; RT_MODE_UNREACHABLE when the record cannot be reached.
int rt_get_mode();
// 0, or -1 (unreachable record, mode outside 0..3).
int rt_set_mode(int mode);
// The new engine channel count (never below 0), or -1.
int rt_add_channel();
int rt_remove_channel();
// The engine channel count, or -1.
int rt_get_channels();
// The count without taking the process lock; 1 when not attached.
int rt_peek_channels();

// Paces ms of audio against the shared clock with divisor channels of
// capacity: the shared clock advances by ms / divisor and may run at most
// RT_AHEAD_LIMIT_MS / divisor ms ahead of real time; the caller sleeps off
// the excess. Both are kept to the nanosecond, so every divisor paces (a
// share below a millisecond is not lost). 0, or -1 (unreachable record,
// divisor not positive, a key outside 0..9 or other than the process's
// first).
int rt_pace_shared(int ms, int key, int divisor);
// The same for a duration in microseconds (negative counts as 0).
int rt_pace_shared_us(int64_t us, int key, int divisor);
// Paces ms of audio on the caller's own clock: adds ms to *total, advances
// *clock from max(*clock, now) and sleeps while it is more than
// RT_AHEAD_LIMIT_MS ahead. 0, or -1 (as rt_pace_shared, null pointers).
int rt_pace(int ms, int key, int* total, RtClock* clock);
// The same for a duration in microseconds (negative counts as 0), counted
// in *total_us.
int rt_pace_us(int64_t us, int key, int64_t* total_us, RtClock* clock);
// With reset, sets the clock to now; otherwise sleeps until the clock, or
// sets it to now when it lies in the past.
void rt_wait_until(RtClock* clock, int reset);
// Advances the clock by ms / ratio, kept to the nanosecond. A ratio that is
// not positive counts as 1.
void rt_clock_add(RtClock* clock, int ms, double ratio);
// The same for a duration in microseconds.
void rt_clock_add_us(RtClock* clock, int64_t us, double ratio);
// Sets the clock to the current time (to the microsecond): 0, or -1 for a
// null clock.
int rt_now(RtClock* clock);
// Sleeps ms milliseconds (nothing for ms <= 0).
void rt_sleep_ms(int ms);
