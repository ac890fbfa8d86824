// Pitch-synchronous overlap-add: the half-window table, the number and
// lengths of the synthesis periods of one analysis period, and the
// overlap-add of one synthesis period.
//
// Window table (little-endian, built once per engine in static data):
//   0     i32        table size in bytes
//   4     i32        2: index, in 32-bit words, of the first offset
//   8     i32 x 381  for each window length L from 20 to 400, the byte
//                    offset of its window from the table's start
//   1532  i16 ...    window samples
// A window of length L falls from 32767 at the pitch mark to 0. Seventeen
// lengths are stored (20, then each next = previous x 1.23 truncated while
// below 400, then 400); a stored length L after the stored length P (P = L
// for 20) holds (L - P) / 2 samples of 32767, then P samples
// trunc(32767 (0.5 cos(pi k / P) + 0.5)) in single precision, then zeros up
// to L. The lengths between two stored ones start inside the window of the
// longer one, so that consecutive pairs share an offset.
#pragma once

#include <cstdint>

inline constexpr int PSOLA_WINDOW_MIN = 20;
inline constexpr int PSOLA_WINDOW_MAX = 400;
// Longest synthesis period, and so longest window.
inline constexpr int PSOLA_MAX_PERIOD = 3200;

inline constexpr int PSOLA_TABLE_OFFSETS_AT = 8;
inline constexpr int PSOLA_TABLE_FIRST_OFFSET_WORD = 2;

// The stored lengths between min and max; returns their number.
int psola_stored_lengths(int min, int max, int* lengths, int capacity);
// Bytes of the table for the lengths min..max.
int psola_table_size(int min, int max);
// Writes the table (psola_table_size bytes).
void psola_table_build(uint8_t* table, int min, int max);
// true when a table of size bytes has the header, offsets and windows of a
// table for min..max (a table from a static-data file is checked before use).
bool psola_table_valid(const uint8_t* table, int64_t size, int min, int max);

// Scratch for windows the table does not hold (per channel).
struct PsolaWindowScratch {
  int16_t samples[PSOLA_MAX_PERIOD];
};

// The falling half window of length len (1..PSOLA_MAX_PERIOD): lengths
// 20..399 come from the table; shorter ones take every m-th sample of the
// table window of length len x m, longer ones interpolate the table window
// of length len / m (m the smallest power of two, at least 2, that reaches
// the table) into scratch. Null for a length out of range.
const int16_t* psola_window_get(const uint8_t* table, int len, PsolaWindowScratch* scratch);

// The synthesis periods of one analysis period.
struct TdsPeriods {
  int16_t count;      // synthesis periods
  int16_t first;      // length of the first one, samples
  int16_t increment;  // length increment per period, Q11
  int16_t carried;    // time not used yet, carried to the next analysis period
  int16_t spare;
};

// Length of synthesis period j.
int psola_period_length(const TdsPeriods& periods, int j);

// Counts the synthesis periods of an analysis period of a samples with
// pitch factor p and duration factor d (Q11), the next analysis period
// being a2 samples with factor p2, with the time carried from before.
// Factors are held within 204..10240; an analysis period that would give
// synthesis periods of length 0 is dropped with its time carried. *too_low
// is set when the first period had to be cut to PSOLA_MAX_PERIOD.
TdsPeriods psola_period_count(int a, int p, int d, int a2, int p2, int carried, bool* too_low);

// Writes one synthesis period of t samples to out: the left segment (from a
// pitch mark, faded out by wl of length len_l) overlapped with the right
// segment (ending at a pitch mark, len_r samples, faded in by wr reversed).
// 0 <= len_l, len_r <= t.
void psola_ola_period(int16_t* out, const int16_t* left, const int16_t* right, int t, const int16_t* wl,
                      int len_l, const int16_t* wr, int len_r);

// The rising window: the falling window of n samples read backwards, so
// that the loops over a faded-in signal run forwards (and the compiler does
// several samples at a time).
void psola_window_reversed(const int16_t* window, int n, int16_t* rising);

// Multiplies n samples by a falling window (fade out) or by its reverse
// (fade in), Q15.
void psola_fade_out(int16_t* samples, int n, const int16_t* window);
void psola_fade_in(int16_t* samples, int n, const int16_t* window);
