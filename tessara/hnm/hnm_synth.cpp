// Harmonic-plus-noise frame synthesis (see hnm_synth.h).
#include "tessara/hnm/hnm_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tessara/hnm/hnm_tab.h"

namespace {

// Turns decoded frames into samples in integer arithmetic, using one sine table and one inverse
// square-root table. A unit is split into segments along its prosody record; a segment first fixes
// the F0 and harmonic amplitudes of its frames, smooths them around the join, then renders frame
// by frame. Rendering ramps from the F0 and amplitudes left in HnmSynthState to the new ones and
// adds filtered noise, so frames must be rendered in order with the same state, which
// hnm_check_rate or reset must have laid out first.
constexpr int kSineSize = 65536;
constexpr int kInvSqrtSize = 49;
constexpr int64_t kPitchUnit = 1374389535;  // 2.56 x 2^29: a percentage to a factor of 256
// With both parts held to 2^30, the sum of their squares stays at or below 2^61.
constexpr int64_t kRangeLimit = int64_t{1} << 30;
// The leading 1 of A(w): 4096 in Q12 times the sine scale of 2^15, matching the products added to
// it.
constexpr int64_t kFlatEnvelope = int64_t{4096} * 32768;
constexpr int32_t kInvSqrtHalf = 23170;  // 2^15 / sqrt(2)

struct Tables {
  int16_t sine[kSineSize];
  uint16_t inv_sqrt[kInvSqrtSize];
  Tables() {
    for (int i = 0; i < kSineSize; ++i) sine[i] = static_cast<int16_t>(32767.0 * std::sin(2.0 * M_PI * i / kSineSize));
    // The formula would give 32768 here; the first entry is held one lower.
    inv_sqrt[0] = 32767;
    // Entry k is 2^15 / sqrt(1 + k/16), so the 49 entries cover arguments from 1 to 4: entry 16 is
    // 23170 and entry 48 is 16384.
    for (int k = 1; k < kInvSqrtSize; ++k) inv_sqrt[k] = static_cast<uint16_t>(32768.0 * std::sqrt(16.0 / (16.0 + k)));
  }
};

const Tables& tables() {
  // Built on first use; C++ makes the initialisation of a local static run once even with several
  // threads.
  static const Tables t;
  return t;
}

int bit_length(uint64_t v) { return v == 0 ? 0 : 64 - __builtin_clzll(v); }

// 64-bit shift right by s, left by -s when s is negative.
int64_t shift_right(int64_t v, int s) { return s >= 0 ? (s >= 63 ? (v < 0 ? -1 : 0) : v >> s) : v * (int64_t{1} << -s); }

int32_t clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Intermediate amplitudes and frequencies are held to +-2^36 and +-2^24 so
// that curves of any shape keep every product within 64 bits.
constexpr int64_t kAmplitudeLimit = int64_t{1} << 36;
constexpr int64_t kFrequencyLimit = int64_t{1} << 24;
int64_t held(int64_t v, int64_t limit) { return std::clamp(v, -limit, limit); }

// A percentage from a factor, held to 0 .. 1,000,000 %.
int percentage(double factor) { return static_cast<int>(std::clamp(100.0 * factor, 0.0, 1e6)); }

// The table's interpolation on x normalised by an even shift e into
// [2^29, 2^31): returns y ~ 2^29.5 / sqrt(x >> e), and e.
int64_t inv_sqrt_normalised(uint64_t x, int* e) {
  const int length = bit_length(x);
  int shift = length - 31;  // x >> shift has 31 bits
  // The shift must be even so that its square root is a whole shift of e / 2. For x = 2^40 the
  // length is 41, the shift 10 and xn = 2^30.
  if (shift % 2 != 0) ++shift;
  const uint64_t xn = shift >= 0 ? x >> shift : x << -shift;
  *e = shift;
  const uint16_t* t = tables().inv_sqrt;
  const int64_t u = static_cast<int64_t>(xn >> 9);
  // xn >> 25 lies in 16 .. 63, so k is 0 .. 47 and t[k + 1] stays inside the table. xn = 2^30
  // gives k = 16, r = 0 and the result 23170.
  const int64_t k = std::clamp<int64_t>((u >> 16) - 16, 0, kInvSqrtSize - 2);
  // The 15 bits below the index are the fraction of the way from entry k to entry k + 1.
  const int64_t r = (u >> 1) & 32767;
  return (int64_t{t[k]} * 65536 - 2 * (int64_t{t[k]} - t[k + 1]) * r) >> 16;
}

// The harmonic envelope's amplitude at angle w: gain / |A(w)| with A in Q12.
int32_t envelope_amplitude(const int32_t* a, uint32_t w, int64_t gain) {
  const int16_t* sine = tables().sine;
  int64_t re = kFlatEnvelope;
  int64_t im = 0;
  int shift = 0;
  for (int i = 1; i <= HNM_HARMONIC_ORDER; ++i) {
    const uint32_t angle = (static_cast<uint32_t>(i) * w) & 0xFFFF;
    // Adding 16384, a quarter turn, reads the cosine. New terms are shifted down by the halvings
    // already made, so they match the scale of the running sums.
    re += (int64_t{a[i]} * sine[(angle + 16384) & 0xFFFF]) >> shift;
    im += (int64_t{a[i]} * sine[angle]) >> shift;
    // Both parts are halved together to keep their ratio; shift counts the halvings, which the
    // final shift of the result undoes.
    while (re < -kRangeLimit || re > kRangeLimit || im < -kRangeLimit || im > kRangeLimit) {
      re /= 2;
      im /= 2;
      ++shift;
    }
  }
  const uint64_t square = static_cast<uint64_t>(re * re) + static_cast<uint64_t>(im * im);
  // A zero magnitude would mean an infinite amplitude, so the largest value stands in for it.
  if (square == 0) return INT32_MAX;
  int e = 0;
  // With a[1..12] all zero, square is 2^54, y 23170 and e 24, so a gain of 100 gives 199: a flat
  // envelope yields just under twice the gain.
  const int64_t y = inv_sqrt_normalised(square, &e);
  // gain x 2^28 / (2^shift x sqrt(square)), the half bit through 1/sqrt(2).
  return clamp32(shift_right(gain * y * kInvSqrtHalf, 16 + e / 2 + shift));
}

// Interpolates own amplitudes (harmonics of g) at frequency x; `halves`
// holds half of each amplitude.
int64_t interpolate_halves(const std::vector<int64_t>& halves, int64_t x, int64_t g) {
  const int64_t n = static_cast<int64_t>(halves.size());
  if (n == 0 || g <= 0) return 0;
  // Below the first harmonic the amplitude rises linearly from half its value at frequency 0 to
  // the full value at g.
  if (x <= g) return halves[0] + x * halves[0] / g;
  if (x > n * g) return 0;
  const int64_t lower = x / g;  // harmonic number below x (1-based)
  // Reached when x is exactly n * g, where there is no harmonic above to interpolate towards.
  if (lower >= n) return 2 * halves[static_cast<size_t>(n - 1)];
  const int64_t lo = halves[static_cast<size_t>(lower - 1)];
  const int64_t hi = halves[static_cast<size_t>(lower)];
  // With g = 100, halves 50 and 30 and x = 150, this gives 2 * (50 - 10) = 80, midway between the
  // full amplitudes 100 and 60.
  return 2 * (lo + (hi - lo) * (x - lower * g) / g);
}

// Amplitudes of F0 g resampled to F0 f, for the join smoothing.
void resample(const int32_t* from, uint32_t g, uint32_t f, int32_t* to) {
  std::fill(to, to + HNM_MAX_HARMONICS, 0);
  if (f == g) {
    std::copy(from, from + HNM_MAX_HARMONICS, to);
    return;
  }
  const int hg = hnm_harmonic_count(g);
  const int hf = hnm_harmonic_count(f);
  for (int i = 0; i < hf; ++i) {
    const int64_t x = int64_t{i + 1} * f;
    int64_t v = 0;
    if (hg == 0) {
      v = 0;
    } else if (x <= g) {
      v = from[0] / 2 + x * from[0] / (2 * int64_t{g});
    } else if (int64_t{hg} * g < x) {
      v = 0;
    } else {
      const int64_t lower = x / g;
      const int64_t a0 = from[lower - 1];
      // The last harmonic has no upper neighbour, but x is then exactly on it, so the 0 gets no
      // weight.
      const int64_t a1 = lower < hg ? from[lower] : 0;
      v = a0 + (a1 - a0) * (x - lower * g) / g;
    }
    to[i] = clamp32(v);
  }
}

// The F0 track of a segment (frame units) after the pitch factor.
void f0_track(const uint16_t* frames, int coefs, int count, int join, int f0_start, int f0_end, int pitch_pct,
              const HnmControl* control, std::vector<uint32_t>* f0) {
  for (int i = 0; i < count; ++i) (*f0)[static_cast<size_t>(i)] = frames[static_cast<int64_t>(i) * coefs + HNM_F0];
  if (f0_start < 1 || f0_end < 1) {
    const bool smooth = control == nullptr || !control->no_f0_smoothing();
    // Smoothing needs a voiced join frame with a frame before it; the whole voiced run around the
    // join is then replaced by a straight line.
    if (smooth && count >= 2 && join >= 1 && join <= count - 1 && (*f0)[static_cast<size_t>(join)] != 0) {
      int s = join;
      int e = join;
      while (s > 0 && (*f0)[static_cast<size_t>(s - 1)] != 0) --s;
      while (e < count - 1 && (*f0)[static_cast<size_t>(e + 1)] != 0) ++e;
      const int64_t first = (*f0)[static_cast<size_t>(s)];
      const int64_t last = (*f0)[static_cast<size_t>(e)];
      // Dividing by the run length, not by one less, stops the line one step short of the last
      // value: a run of 4 from 800 to 1000 becomes 800, 850, 900, 950.
      for (int i = s; i <= e; ++i)
        (*f0)[static_cast<size_t>(i)] = static_cast<uint32_t>(first + ((((last - first) * 256) * (i - s) / (e - s + 1)) >> 8));
    }
  } else {
    // Hz become frame units of 8000/65536 Hz: 100 Hz is 819.
    const int64_t start = int64_t{f0_start} * 65536 / 8000;
    const int64_t step = (int64_t{f0_end} - f0_start) * 65536 / 8000;
    // The end value would fall on the frame after the last one, which is where a following segment
    // starting at that F0 takes over.
    for (int i = 0; i < count; ++i)
      (*f0)[static_cast<size_t>(i)] = static_cast<uint32_t>(std::clamp<int64_t>(start + (i * step) / count, 0, 65535));
  }
  // 100 % comes out as exactly 256, so the usual case returns with the track unchanged.
  const int64_t p = int64_t{pitch_pct} * kPitchUnit / (int64_t{1} << 29);
  if (p == 256) return;
  // Zero marks an unvoiced frame and is kept; the upper bound lets callers narrow the value to 16
  // bits.
  for (uint32_t& v : *f0)
    if (v != 0) v = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{v} * p / 256, 0, 65535));
}

// Averages each voiced frame's amplitudes with its neighbours' around the
// join (the neighbours resampled to its F0).
void smooth_amplitudes(std::vector<std::array<int32_t, HNM_MAX_HARMONICS>>* amps, const std::vector<uint32_t>& f0,
                       int count, int join, int total, int rate, const HnmControl* control) {
  if (count < 2 || join < 1 || join > count - 1 || total <= 0) return;
  const int64_t w1 = control != nullptr ? control->w1() : HNM_DEFAULT_W1;
  const int64_t w2 = control != nullptr ? control->w2() : HNM_DEFAULT_W2;
  // b is the reach of the smoothing on either side of the join, in 1/256 frames, capped by the
  // distance from the join to the nearer end of the segment.
  const int64_t b = std::min({w1 * rate * count / total, int64_t{join} * 256, int64_t{count - join} * 256});
  // c is the averaging half-width at the join itself, also in 1/256 frames and at most half the
  // segment.
  const int64_t c = std::min(w2 * rate * count / total, int64_t{count} * 128);
  if (b <= 0) return;
  // Averages must read the unsmoothed amplitudes; working in place would feed smoothed frames into
  // their neighbours.
  const std::vector<std::array<int32_t, HNM_MAX_HARMONICS>> copy = *amps;
  int32_t resampled[HNM_MAX_HARMONICS];
  for (int i = 0; i < count; ++i) {
    if (f0[static_cast<size_t>(i)] == 0) continue;
    // The half-width falls linearly to 0 at distance b. With c = 512 and b = 1024 it is 2 frames
    // at the join, 1 frame two frames away and 0 from three frames on.
    const int64_t h = std::max<int64_t>(0, (c - c * (std::abs(i - join) * 256) / b) / 256);
    if (h == 0) continue;
    int64_t sum[HNM_MAX_HARMONICS] = {};
    int64_t frames = 0;
    for (int64_t k = std::max<int64_t>(0, i - h); k <= std::min<int64_t>(count - 1, i + h); ++k) {
      // Unvoiced neighbours are left out of both sum and divisor, so they do not pull the average
      // down.
      if (f0[static_cast<size_t>(k)] == 0) continue;
      resample(copy[static_cast<size_t>(k)].data(), f0[static_cast<size_t>(k)], f0[static_cast<size_t>(i)], resampled);
      for (int j = 0; j < HNM_MAX_HARMONICS; ++j) sum[j] += resampled[j];
      ++frames;
    }
    if (frames == 0) continue;
    for (int j = 0; j < HNM_MAX_HARMONICS; ++j) (*amps)[static_cast<size_t>(i)][static_cast<size_t>(j)] = clamp32(sum[j] / frames);
  }
}

// The voiced part of a frame, added into out.
void harmonics(int64_t* out, const int32_t* amps, uint16_t f0, int count, HnmSynthState* st) {
  // The larger count keeps harmonics that exist on just one side of the frame in the sum.
  const int h = std::max(hnm_harmonic_count(st->prev_f0), hnm_harmonic_count(f0));
  if (h == 0) return;
  // A side without F0 borrows the other side's, so harmonics start or fade at a steady pitch
  // instead of sweeping from 0.
  const uint32_t previous = st->prev_f0 != 0 ? st->prev_f0 : f0;
  const uint32_t next = f0 != 0 ? f0 : st->prev_f0;
  // 1048576000 is 8000 x 2^17, so F0 times k_rate is the phase step per sample with 17 fraction
  // bits.
  const int64_t k_rate = 1048576000 / st->rate;
  const int64_t ps = int64_t{previous} * k_rate;
  const int64_t pe = int64_t{next} * k_rate;
  const int m = bit_length(static_cast<uint64_t>(std::max(ps, pe)));
  const int l = bit_length(static_cast<uint64_t>(count));
  // Picks the fraction bits so that a step times a sample number takes about 31 bits. At 8000 Hz,
  // F0 819 and 80 samples, m = 27 and l = 7 give s = 14 and t = 3, and start is 819 x 2^14.
  const int s = 48 - m - l;
  const int t = 17 - s;
  const int64_t start = shift_right(ps, t);
  const int64_t grow = shift_right((pe - ps) / count, t);
  int64_t amp[HNM_MAX_HARMONICS];
  int64_t step[HNM_MAX_HARMONICS];
  for (int k = 0; k < h; ++k) {
    amp[k] = st->prev_amps[static_cast<size_t>(k)] / 2;
    step[k] = ((int64_t{amps[k]} - st->prev_amps[static_cast<size_t>(k)]) / count) / 2;
  }
  const int16_t* sine = tables().sine;
  int64_t increment = start;
  for (int n = 0; n < count; ++n) {
    // Phase is computed from the frame's start rather than accumulated, so rounding does not build
    // up over the samples.
    const uint32_t p = static_cast<uint32_t>(st->phase + shift_right(n * increment, s)) & 0xFFFF;
    int64_t sum = 0;
    uint32_t angle = 0;
    for (int k = 0; k < h; ++k) {
      // Adding the fundamental's phase once per harmonic gives its multiples, wrapped to a full
      // turn, without multiplying.
      angle = (angle + p) & 0xFFFF;
      sum += int64_t{sine[angle]} * amp[k];
      amp[k] += step[k];
    }
    out[n] += sum >> 16;
    increment += grow;
  }
  // The same formula at n = count, so the next frame continues exactly where this one ends.
  st->phase = static_cast<uint16_t>((st->phase + shift_right(int64_t{count} * increment, s)) & 0xFFFF);
  // Stores the targets, not the ramped values, so the truncation of step does not carry over into
  // later frames.
  for (int k = 0; k < h; ++k) st->prev_amps[static_cast<size_t>(k)] = amps[k];
  // After an unvoiced frame this keeps the last F0, which the next voiced frame then glides from.
  st->prev_f0 = static_cast<uint16_t>(next);
}

// The noise part of a frame, added into out.
void noise(int64_t* out, const uint16_t* lsf, uint16_t gain, int count, HnmSynthState* st) {
  // A gain of 0 leaves seed and filter history untouched; the next noisy frame resumes from them.
  if (gain == 0) return;
  const int order = st->noise_order;
  const int64_t g = int64_t{gain} * 3547 / 16384;
  int32_t a[HNM_NOISE_HISTORY + 1] = {};
  hnm_lsf_to_predictor(lsf, order, a);
  // The history (oldest first) followed by this frame's outputs.
  std::vector<int32_t> y(st->noise_history.begin(), st->noise_history.end());
  y.reserve(y.size() + static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    // A linear congruential generator that relies on unsigned wraparound; the same starting seed
    // gives the same noise. Bits 16 to 30, centred on 0, are the input sample.
    st->noise_seed = st->noise_seed * 214013u + 2531011u;
    int64_t acc = (static_cast<int64_t>((st->noise_seed >> 16) & 32767) - 16384) * g;
    const size_t at = y.size();
    // The history supplies 40 earlier outputs, so looking back is in range for the first sample as
    // long as order is at most 40, which reset checks.
    for (int j = 1; j <= order; ++j) acc -= int64_t{a[j]} * y[at - static_cast<size_t>(j)];
    const int32_t v = clamp32(acc >> 12);
    y.push_back(v);
    out[n] += v;
  }
  // Because y begins with the old history, its last 40 values exist even when the frame is shorter
  // than that.
  std::copy(y.end() - HNM_NOISE_HISTORY, y.end(), st->noise_history.begin());
}

}  // namespace

bool HnmSynthState::reset(int rate_hz) {
  *this = HnmSynthState{};
  // The state is already cleared, so coefs is 0 and hnm_synth_segment will write nothing with it.
  if (rate_hz <= 0) return false;
  // 8000 Hz gives c = 3, noise order 10 and 25 coefficients; 48000 Hz gives c = 18 and order 40,
  // the largest that fits.
  const int c = 3 * rate_hz / 8000;
  rate = rate_hz;
  noise_order = 2 * c + 4;
  coefs = 2 * c + 19;
  return noise_order <= HNM_NOISE_HISTORY;
}

int hnm_check_rate(int table_rate, int rate, HnmSynthState* state) {
  // The comparisons come first, so a rate mismatch leaves the state as it was.
  return table_rate != 0 && table_rate == rate && state->reset(rate) ? 0 : -1;
}

int hnm_harmonic_count(uint32_t f0) {
  if (f0 == 0) return 0;
  // 32768 is 4000 Hz in frame units, whatever the output rate. F0 819 gives 40 - 1 = 39 harmonics,
  // and values above 16384 give none.
  return std::clamp<int>(static_cast<int>(32768 / f0) - 1, 0, HNM_MAX_HARMONICS);
}

const int16_t* hnm_sine_table() { return tables().sine; }
const uint16_t* hnm_inv_sqrt_table() { return tables().inv_sqrt; }

int64_t hnm_inv_sqrt(int64_t x) {
  if (x <= 0) return (int64_t{1} << 30) - 1;
  int e = 0;
  const int64_t y = inv_sqrt_normalised(static_cast<uint64_t>(x), &e);
  // 2^30 / sqrt(x) = y x 2^0.5 x 2^(-e/2).
  return shift_right(y * 46341, 15 + e / 2);
}

int hnm_frame_amplitudes(const uint16_t* frame, int32_t* amps, uint16_t f0_new, const HnmControl* control) {
  std::fill(amps, amps + HNM_MAX_HARMONICS, 0);
  const int64_t gain = frame[HNM_HARMONIC_GAIN];
  const uint32_t g = frame[HNM_F0];
  if (gain == 0) return 0;
  int32_t a[HNM_HARMONIC_ORDER + 1];
  hnm_lsf_to_predictor(frame + HNM_HARMONIC_LSF, HNM_HARMONIC_ORDER, a);
  const int own = hnm_harmonic_count(g);
  for (int k = 1; k <= own; ++k) amps[k - 1] = envelope_amplitude(a, static_cast<uint32_t>(k) * g, gain);
  // With a control record the long path runs even at an unchanged F0, since its curves still have
  // to be applied.
  if (f0_new == g && control == nullptr) return own;

  const uint32_t f = f0_new;
  std::vector<int64_t> halves(static_cast<size_t>(own));
  int64_t t0 = 0;
  for (int i = 0; i < own; ++i) {
    int64_t v = amps[i];
    // Curve 3 scales the frame's own harmonics by number before resampling; curve 4 does the same
    // to the result. In both, 256 leaves the amplitude unchanged.
    if (i < HNM_CURVE_HARMONICS && control != nullptr && control->has(3))
      v = held(v * held(control->eval(3, int64_t{i} * 65535 / HNM_CURVE_HARMONICS), kFrequencyLimit) / 256,
               kAmplitudeLimit);
    halves[static_cast<size_t>(i)] = v / 2;
    t0 += v / 2;
  }
  const int count = hnm_harmonic_count(f);
  std::vector<int64_t> out(static_cast<size_t>(count));
  int64_t t1 = 0;
  for (int i = 0; i < count; ++i) {
    int64_t x = int64_t{i + 1} * f;
    // Curve 1 changes where the envelope is read, not the harmonic's own frequency, and starts at
    // harmonic index warp_from().
    if (control != nullptr && control->has(1) && i >= control->warp_from())
      x = held(control->eval(1, x), kFrequencyLimit);
    out[static_cast<size_t>(i)] = interpolate_halves(halves, x, g);
    t1 += out[static_cast<size_t>(i)] / 2;
  }
  for (int i = 0; i < count; ++i) {
    int64_t v = out[static_cast<size_t>(i)];
    // A raised F0 has fewer harmonics, so they are scaled to restore the original amplitude sum
    // t0. At a lowered F0 the factor f / g offsets the extra ones: half the F0 halves each
    // amplitude.
    if (g < f) {
      // t0 can reach about 2^42 and v 2^36, so their product needs 128 bits.
      v = t1 != 0 ? static_cast<int64_t>(static_cast<__int128>(t0) * v / t1) : 0;
    } else if (g != 0) {
      v = v * f / g;
    }
    v = held(v, kAmplitudeLimit);
    if (control != nullptr && control->has(2))
      v = held(v * held(control->eval(2, int64_t{i + 1} * f), kFrequencyLimit) / 256, kAmplitudeLimit);
    if (i < HNM_CURVE_HARMONICS && control != nullptr && control->has(4))
      v = held(v * held(control->eval(4, int64_t{i} * 65535 / HNM_CURVE_HARMONICS), kFrequencyLimit) / 256,
               kAmplitudeLimit);
    amps[i] = clamp32(v);
  }
  return count;
}

void hnm_synth_frame(int16_t* out, const uint16_t* noise_lsf, uint16_t noise_gain, const int32_t* amps, uint16_t f0,
                     int count, int32_t energy, HnmSynthState* state) {
  if (count <= 0) return;
  std::vector<int64_t> sum(static_cast<size_t>(count), 0);
  harmonics(sum.data(), amps, f0, count, state);
  noise(sum.data(), noise_lsf, noise_gain, count, state);
  for (int n = 0; n < count; ++n) {
    const int64_t v = int64_t{energy} * sum[static_cast<size_t>(n)];
    // Energy 256 is unity: a sum of 1000 at energy 128 gives 500. The bounds saturate loud samples
    // instead of letting them wrap.
    out[n] = v >= (int64_t{1} << 23) ? int16_t{32767} : static_cast<int16_t>(std::max<int64_t>(v >> 8, -32768));
  }
}

int hnm_synth_segment(int16_t* out, int f0_start, int f0_end, int pitch_pct, int energy_pct, int total,
                      const HnmControl* control, HnmSynthState* state, const uint16_t* frames, int count, int join) {
  if (count <= 0 || total <= 0 || state->coefs <= HNM_NOISE_LSF) return 0;
  const int coefs = state->coefs;
  std::vector<uint32_t> f0(static_cast<size_t>(count), 0);
  std::vector<std::array<int32_t, HNM_MAX_HARMONICS>> amps(static_cast<size_t>(count));
  // Silencing affects the voiced part: F0 and amplitudes stay 0, while the noise is still
  // rendered.
  const bool silent = control != nullptr && control->silent();
  if (!silent) {
    f0_track(frames, coefs, count, join, f0_start, f0_end, pitch_pct, control, &f0);
    for (int i = 0; i < count; ++i)
      hnm_frame_amplitudes(frames + static_cast<int64_t>(i) * coefs, amps[static_cast<size_t>(i)].data(),
                           static_cast<uint16_t>(f0[static_cast<size_t>(i)]), control);
    // Smoothing reads neighbours on both sides, so the amplitudes of the whole segment must be
    // ready before the first frame is rendered.
    if (control == nullptr || !control->no_amplitude_smoothing())
      smooth_amplitudes(&amps, f0, count, join, total, state->rate, control);
  }
  const auto energy = static_cast<int32_t>(int64_t{energy_pct} * kPitchUnit / (int64_t{1} << 29));
  // The remainder is not written: 1000 samples over 3 frames give 333 each, 999 in total. Fewer
  // samples than frames give 0.
  const int per_frame = total / count;
  for (int i = 0; i < count; ++i) {
    const uint16_t* frame = frames + static_cast<int64_t>(i) * coefs;
    hnm_synth_frame(out + static_cast<int64_t>(i) * per_frame, frame + HNM_NOISE_LSF, frame[HNM_NOISE_GAIN],
                    amps[static_cast<size_t>(i)].data(), static_cast<uint16_t>(f0[static_cast<size_t>(i)]), per_frame,
                    energy, state);
  }
  return count * per_frame;
}

int hnm_synth_unit(int16_t* out, const uint16_t* frames, int count, int join, const HnmProsodyRecord& record,
                   int max_samples, const HnmSynthFactors& factors, const HnmControl* control, HnmSynthState* state) {
  if (count <= 0 || max_samples <= 0) return 0;
  const int energy_pct = percentage(factors.energy);
  // One value makes no segment, so the frames keep their own F0, scaled by pitch_slope.
  if (record.count <= 1) {
    return hnm_synth_segment(out, -1, -1, percentage(factors.pitch_slope), energy_pct, max_samples,
                             control, state, frames, count, join);
  }
  const int segments = std::min(record.count - 1, HNM_MAX_SEGMENTS);
  int64_t whole = 0;
  for (int j = 0; j < segments; ++j) whole += std::max(0, record.durations[j]);
  if (whole <= 0) return 0;
  int used = 0;
  int written = 0;
  for (int j = 0; j < segments && used < count; ++j) {
    const int duration = std::max(0, record.durations[j]);
    // Frames are shared out by duration, rounded down: 10 frames over durations 300 and 700 give 3
    // and 7.
    const int n = std::min(count - used, static_cast<int>(static_cast<double>(count) * duration / static_cast<double>(whole)));
    // A segment too short to get a frame is skipped and its samples are not written.
    if (n <= 0) continue;
    const int total = std::min(duration, max_samples - written);
    if (total <= 0) break;
    // The join is counted from the unit's first frame; the segment needs it from its own, or -1 if
    // it lies elsewhere.
    const int at = join >= used && join < used + n ? join - used : -1;
    // Neighbouring segments share the value f0[j + 1], which keeps the contour continuous. Pitch
    // stays at 100 % here, so pitch_slope does not apply.
    written += hnm_synth_segment(out + written, record.f0[j], record.f0[j + 1], 100, energy_pct, total, control, state,
                                 frames + static_cast<int64_t>(used) * state->coefs, n, at);
    used += n;
  }
  return written;
}
