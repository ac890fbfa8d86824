// Pitch-synchronous overlap-add (see psola.h).
#include "zezizo1/tds/psola.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/byteio.h"
#include "zezizo1/rgl/qfixed.h"

// Changes the pitch and duration of a signal by adding windowed segments at a new spacing. The
// falling windows sit in one byte table, which psola_table_build writes and psola_table_valid
// checks; psola_window_get reads it and derives lengths outside it into the caller's scratch.
// psola_period_count turns one analysis period into a number of output periods,
// psola_period_length gives the length of each, and psola_ola_period fills one through mix.
// Nothing is remembered between calls: the carried time and the scratch belong to the caller.
static_assert(std::endian::native == std::endian::little, "the window table is read in place as 16-bit samples");

namespace {

using kvx::q::kQ15Max;
using kvx::q::sat16;
using kvx::q::sat16_32;

constexpr int kMaxStored = 64;
constexpr int kGrowthPercent = 123;

int offsets_end(int min, int max) { return PSOLA_TABLE_OFFSETS_AT + 4 * (max - min + 1); }

// Sample k of the cosine taper of length p (single precision, truncated).
int16_t taper(int k, int p) {
  const float s = 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(p)) + 0.5f;
  return static_cast<int16_t>(static_cast<float>(kQ15Max) * s);
}

const int16_t* table_window(const uint8_t* table, int len) {
  const uint32_t offset = kvx::get_le32(table + PSOLA_TABLE_OFFSETS_AT + 4 * (len - PSOLA_WINDOW_MIN));
  return reinterpret_cast<const int16_t*>(table + offset);
}

// Every m-th sample of the table window of length len * m.
const int16_t* decimated_window(const uint8_t* table, int len, PsolaWindowScratch* scratch) {
  int m = 2;
  while (len * m < PSOLA_WINDOW_MIN) m *= 2;
  const int16_t* w = table_window(table, len * m);
  for (int i = 0; i < len; ++i) scratch->samples[i] = w[i * m];
  return scratch->samples;
}

// The table window of length len / m stretched m times by linear
// interpolation, zeros after it.
const int16_t* stretched_window(const uint8_t* table, int len, PsolaWindowScratch* scratch) {
  // For len 1001 the factor 2 gives 500, still too long, so m becomes 4 and base 250; 250 * 4
  // leaves one sample to be zeroed at the end.
  int m = 2;
  while (len / m > PSOLA_WINDOW_MAX) m *= 2;
  const int base = len / m;
  const int16_t* w = table_window(table, base);
  int16_t* out = scratch->samples;
  for (int i = 0; i < base; ++i) {
    const int32_t here = w[i];
    // The last sample is interpolated towards 0, so the window runs into the zeros without a step.
    // With m 4, values 100 and 60 give 100, 90, 80, 70.
    const int32_t next = i + 1 < base ? w[i + 1] : 0;
    out[i * m] = w[i];
    for (int k = 1; k < m; ++k) out[i * m + k] = static_cast<int16_t>((here * (m - k) + next * k) / m);
  }
  std::fill(out + base * m, out + len, int16_t{0});
  return out;
}

#if defined(__SSE2__)
__m128i load8(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

__m128i reverse8(__m128i x) {
  x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(0, 1, 2, 3));
  x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(0, 1, 2, 3));
  return _mm_shuffle_epi32(x, _MM_SHUFFLE(1, 0, 3, 2));
}

// (a * wa + b * wb) >> 15 for eight samples, saturated to 16 bits: the
// products are summed in 32 bits, as in the scalar loop.
__m128i mix8(__m128i a, __m128i wa, __m128i b, __m128i wb) {
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), _mm_unpacklo_epi16(wa, wb));
  const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(a, b), _mm_unpackhi_epi16(wa, wb));
  return _mm_packs_epi32(_mm_srai_epi32(lo, 15), _mm_srai_epi32(hi, 15));
}
#endif

// n samples of a segment l faded out by wl plus a segment r faded in by a
// falling window read backwards (sample i by rising_end[-1 - i]), either
// left out by kLeft / kRight:
//   out[i] = (l[i] * wl[i] + r[i] * rising_end[-1 - i]) >> 15, saturated.
// Eight samples at a time where the processor can.
template <bool kLeft, bool kRight>
void mix(int16_t* out, const int16_t* l, const int16_t* wl, const int16_t* r, const int16_t* rising_end, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i a = kLeft ? load8(l + i) : zero;
    const __m128i wa = kLeft ? load8(wl + i) : zero;
    const __m128i b = kRight ? load8(r + i) : zero;
    // Loads rising_end[-8 - i] to rising_end[-1 - i] and reverses them, so that lane 0 gets the
    // same factor as in the scalar loop.
    const __m128i wb = kRight ? reverse8(load8(rising_end - 8 - i)) : zero;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mix8(a, wa, b, wb));
  }
#endif
  for (; i < n; ++i) {
    const int32_t faded_out = kLeft ? int32_t{l[i]} * wl[i] : 0;
    const int32_t faded_in = kRight ? int32_t{r[i]} * rising_end[-1 - i] : 0;
    out[i] = sat16_32((faded_out + faded_in) >> 15);
  }
}

}  // namespace

int psola_stored_lengths(int min, int max, int* lengths, int capacity) {
  int n = 0;
  // From 20 this gives 24, 29, 35 and so on to 392, whose successor 482 is replaced by 400. A min
  // below 5 would not grow, as 4 * 123 / 100 is still 4.
  for (int len = min; n < capacity; len = len * kGrowthPercent / 100) {
    if (len >= max) {
      lengths[n++] = max;
      break;
    }
    lengths[n++] = len;
  }
  return n;
}

int psola_table_size(int min, int max) {
  int lengths[kMaxStored];
  const int n = psola_stored_lengths(min, max, lengths, kMaxStored);
  int samples = 0;
  for (int i = 0; i < n; ++i) samples += lengths[i];
  return (samples + 2 * (max - min + 1)) * 2 + 8;
}

void psola_table_build(uint8_t* table, int min, int max) {
  int lengths[kMaxStored];
  const int n = psola_stored_lengths(min, max, lengths, kMaxStored);
  kvx::put_le32(table, static_cast<uint32_t>(psola_table_size(min, max)));
  kvx::put_le32(table + 4, PSOLA_TABLE_FIRST_OFFSET_WORD);
  auto set_offset = [&](int len, int offset) {
    kvx::put_le32(table + PSOLA_TABLE_OFFSETS_AT + 4 * (len - min), static_cast<uint32_t>(offset));
  };
  int at = offsets_end(min, max);
  for (int i = 0; i < n; ++i) {
    const int len = lengths[i];
    const int previous = i > 0 ? lengths[i - 1] : len;
    const int plateau = (len - previous) / 2;
    int k = 0;
    for (; k < plateau; ++k) kvx::put_le16(table + at + 2 * k, kQ15Max);
    for (int j = 0; j < previous; ++j, ++k) kvx::put_le16(table + at + 2 * k, static_cast<uint16_t>(taper(j, previous)));
    for (; k < len; ++k) kvx::put_le16(table + at + 2 * k, 0);
    set_offset(len, at);
    // The lengths between the previous stored one and this one.
    const int gap = len - previous - 1;
    // The lengths in between skip part of the plateau: with 24 and 29 stored, 25 and 26 start 2
    // samples in, 27 and 28 start 1 in, and each ends within the 29 samples. For the first stored
    // length gap is -1 and nothing is set.
    for (int j = 1; j <= gap; ++j) set_offset(previous + j, at + 2 * (gap / 2 - (j - 1) / 2));
    at += 2 * len;
  }
}

bool psola_table_valid(const uint8_t* table, int64_t size, int min, int max) {
  const int expected = psola_table_size(min, max);
  if (table == nullptr || size < expected || kvx::get_le32s(table) != expected ||
      kvx::get_le32s(table + 4) != PSOLA_TABLE_FIRST_OFFSET_WORD)
    return false;
  for (int len = min; len <= max; ++len) {
    const int64_t offset = kvx::get_le32(table + PSOLA_TABLE_OFFSETS_AT + 4 * (len - min));
    // Keeps each window behind the offsets, at an even byte and wholly inside the table, because
    // table_window follows an offset without checking it.
    if (offset < offsets_end(min, max) || offset % 2 != 0 || offset + 2 * int64_t{len} > expected) return false;
  }
  return true;
}

// The result points into the table or into scratch. Another call with the same scratch may
// overwrite it, so two windows in use together need two scratches.
const int16_t* psola_window_get(const uint8_t* table, int len, PsolaWindowScratch* scratch) {
  if (len < 1 || len > PSOLA_MAX_PERIOD) return nullptr;
  if (len < PSOLA_WINDOW_MIN) return decimated_window(table, len, scratch);
  if (len < PSOLA_WINDOW_MAX) return table_window(table, len);
  return stretched_window(table, len, scratch);
}

int psola_period_length(const TdsPeriods& s, int j) {
  // Adding 1024 rounds the Q11 product to the nearest sample: first 100 and increment 1024 give
  // 100, 101, 101, 102.
  const int t = s.first + ((s.increment * j + 1024) >> 11);
  return std::min(t, PSOLA_MAX_PERIOD);
}

TdsPeriods psola_period_count(int a, int p, int d, int a2, int p2, int carried, bool* too_low) {
  *too_low = false;
  p = kvx::q::clamp_factor(p);
  p2 = kvx::q::clamp_factor(p2);
  TdsPeriods s{0, 0, 0, static_cast<int16_t>(carried), 0};
  const int p0 = a > 0 ? static_cast<int>(int64_t{a} * 2048 / p) : 0;
  if (p0 <= 0) return s;  // nothing to synthesise: the time waits
  if (p0 > PSOLA_MAX_PERIOD) {
    *too_low = true;
    s.count = 1;
    s.first = PSOLA_MAX_PERIOD;
    return s;
  }
  int dur = sat16(int64_t{d} * a >> 11);
  if (dur == 0) dur = p0;
  const int p1 = a2 > 0 ? sat16(int64_t{a2} * 2048 / p2) : p0;
  const int t = sat16(int64_t{dur} + carried);
  // Less than three quarters of a period is saved up instead of played: with a 100, p 2048 and d
  // 1024, t is 50 and no period is made; a second such call has t 100 and makes one.
  if (4 * t < 3 * p0) {
    s.carried = static_cast<int16_t>(t);
    return s;
  }
  int n = 1;
  int64_t x = p0;
  const int64_t slope = int64_t{p1 - p0} * 2048 / t;
  // x is the time covered by n periods. Periods are added until it reaches two thirds of t: with
  // p0 100, a level pitch and t 200, x goes 100, 200 and n ends at 2.
  while (3 * x < 2 * int64_t{t}) {
    const int64_t next = x + p0 + ((slope * x) >> 11);
    if (next <= x) break;  // no progress: the periods cannot grow any longer
    ++n;
    x = next;
  }
  s.count = sat16(n);
  s.first = static_cast<int16_t>(p0);
  // Divided by n, not n - 1, so that the length p1 falls on period n, where the next analysis
  // period begins.
  s.increment = sat16(int64_t{p1 - p0} * 2048 / n);
  // Negative when the periods ran past t: p0 100 and t 75 make one period and carry -25, which
  // shortens the next analysis period.
  s.carried = sat16(int64_t{carried} + dur - x);
  return s;
}

void psola_ola_period(int16_t* out, const int16_t* left, const int16_t* right, int t, const int16_t* wl,
                      int len_l, const int16_t* wr, int len_r) {
  // The right segment starts at sample e; from there on both segments
  // overlap up to len_l, then the right one goes on alone.
  const int e = t - len_r;
  const int left_only = std::min(len_l, e);
  if (left_only > 0) mix<true, false>(out, left, wl, nullptr, nullptr, left_only);
  if (left_only < e) std::fill(out + left_only, out + e, int16_t{0});
  const int both = std::max(len_l - e, 0);
  if (both > 0) mix<true, true>(out + e, left + e, wl + e, right, wr + len_r, both);
  // The window's end moves back by the samples already used, so the rise goes on where the overlap
  // stopped and reaches wr[0] at the last sample.
  mix<false, true>(out + e + both, nullptr, nullptr, right + both, wr + len_r - both, len_r - both);
}

void psola_window_reversed(const int16_t* window, int n, int16_t* rising) {
  for (int i = 0; i < n; ++i) rising[i] = window[n - 1 - i];
}

void psola_fade_out(int16_t* samples, int n, const int16_t* window) {
  for (int j = 0; j < n; ++j) samples[j] = sat16((int32_t{samples[j]} * window[j]) >> 15);
}

void psola_fade_in(int16_t* samples, int n, const int16_t* window) {
  for (int j = 0; j < n; ++j) samples[j] = sat16((int32_t{samples[j]} * window[n - 1 - j]) >> 15);
}
