// Prosody codes of half-phonemes.
#include "tessara/selection/prosody_code.h"

#include <cmath>
#include <cstring>

namespace {

// Converts pitch, slope and duration between physical units and bytes, and moves them in and out
// of SYC_PHO payloads. Encoding goes through semitones and to_byte, which truncates, so decoding
// gives back only approximate values. A pitch byte of 0 marks an unvoiced half, and both decoders
// then report zero pitch and change. A payload stores one start pitch, so the second half's start
// is derived from the first half.
constexpr double kPitchBase = 50.0;      // Hz at pitch byte 1
constexpr double kPitchRange = 36.0;     // semitones up to pitch byte 255
constexpr double kSlopeRange = 2.0;      // semitones per ms either way
constexpr double kDurationRange = 500.0; // ms up to duration byte 255
constexpr uint8_t kUnvoicedSlope = 128;

// A value v over [vlo, vhi] as a byte over [clo, chi]: clo up to vlo, chi
// from vhi on, else the scaled value truncated towards zero and clamped.
uint8_t to_byte(double v, double vlo, double vhi, double scaled, int clo, int chi) {
  // The negated comparisons also send NaN to the lower bound, so it never reaches the cast.
  if (!(v > vlo)) return static_cast<uint8_t>(clo);
  if (!(v < vhi)) return static_cast<uint8_t>(chi);
  double t = std::trunc(scaled);
  if (t < clo) t = clo;
  if (t > chi) t = chi;
  return static_cast<uint8_t>(t);
}

// The scale starts at 1 to keep 0 free for unvoiced: 100 Hz is 12 semitones, which gives 12 * 255
// / 36 + 1 = 86.
uint8_t pitch_byte(double st) { return to_byte(st, 0.0, kPitchRange, st * 255.0 / kPitchRange + 1.0, 1, 255); }

// Encoding truncates, so 100 ms becomes byte 51 and returns as about 99.6 ms.
double decoded_duration(const uint8_t code[3]) { return code[2] * kDurationRange / 256.0; }

int16_t clamp16(double v, double lo, double hi) {
  if (!(v > lo)) return static_cast<int16_t>(lo);
  if (!(v < hi)) return static_cast<int16_t>(hi);
  return static_cast<int16_t>(std::lround(v));
}

}  // namespace

double semitones(double f, double ref) {
  if (!(ref > 0.0) || f < 0.0) return PROSODY_NO_VALUE;
  const double ratio = f / ref;
  // The logarithm of zero would be minus infinity, so a finite marker stands in; semitones_inverse
  // recognises it by exact comparison.
  if (ratio == 0.0) return PROSODY_ZERO_RATIO;
  return 12.0 * std::log2(ratio);
}

double semitones_inverse(double s, double ref) {
  if (!(ref > 0.0) || s == PROSODY_NO_VALUE) return -1.0;
  if (s == PROSODY_ZERO_RATIO) return 0.0;
  return ref * std::exp2(s / 12.0);
}

void prosody_code_encode(uint8_t code[3], int16_t f0, int16_t df, int16_t d) {
  if (f0 <= 0) {
    code[0] = 0;
    code[1] = kUnvoicedSlope;
  } else if (d != 0) {
    // For 100 Hz rising by 10 Hz over 100 ms, the slope is about 0.0165 semitones per ms, and the
    // code becomes 91, 129, 51. An end pitch below zero yields PROSODY_NO_VALUE and so slope byte
    // 0.
    const double slope = semitones(static_cast<double>(f0) + df, f0) / d;
    code[1] = to_byte(slope, -kSlopeRange, kSlopeRange, (slope + kSlopeRange) * 256.0 / (2 * kSlopeRange), 0, 255);
    // The pitch byte holds the middle of the half, not its start; the decoder relies on this to
    // recover the start.
    const int mean = f0 + df / 2;
    code[0] = pitch_byte(semitones(mean, kPitchBase));
  } else {
    code[1] = 0;
    code[0] = pitch_byte(semitones(f0, kPitchBase));
  }
  code[2] = to_byte(d, 0.0, kDurationRange, d * 256.0 / kDurationRange, 0, 255);
}

void prosody_code_from_pho(const PhoView& payload, uint8_t code6[6]) {
  prosody_code_clear(code6);
  if (payload.points() != 2 || payload.stored_count() != 2) return;
  const int16_t a = payload.first();
  const int16_t change = payload.first_change(0);
  // The second half begins where the first ends: 100 Hz with a change of 10 gives 110. A zero
  // first pitch makes both halves unvoiced.
  const int16_t second_start = a == 0 ? 0 : static_cast<int16_t>(a + change);
  const int16_t second_change = a == 0 ? 0 : payload.first_change(1);
  prosody_code_encode(code6, a, change, payload.position(0));
  prosody_code_encode(code6 + 3, second_start, second_change, payload.position(1));
}

void prosody_code_clear(uint8_t code6[6]) { std::memset(code6, 0, 6); }

void prosody_code_decode(const uint8_t code[3], double* f0, double* df, double* d) {
  const double duration = decoded_duration(code);
  double start = 0.0;
  double change = 0.0;
  if (code[0] != 0) {
    const double mean = kPitchBase * std::exp2(((code[0] - 1) * kPitchRange / 255.0) / 12.0);
    // Without a duration the slope has no effect, so the mean itself is the start.
    if (duration == 0.0) {
      start = mean;
    } else {
      const double total = (code[1] * 2 * kSlopeRange / 256.0 - kSlopeRange) * duration;
      const double q = std::exp2(total / 12.0);
      // The end is q times the start and the mean lies halfway between them, hence this formula.
      // The code 91, 129, 51 gives back about 99.5 Hz and a change of 9.4 Hz.
      start = 2.0 * mean / (q + 1.0);
      change = (q - 1.0) * start;
    }
  }
  if (f0 != nullptr) *f0 = start;
  if (df != nullptr) *df = change;
  if (d != nullptr) *d = duration;
}

void prosody_code_decode_plain(const uint8_t code[3], double* s, double* ds, double* d) {
  const double duration = decoded_duration(code);
  double pitch = 0.0;
  double change = 0.0;
  if (code[0] != 0) {
    pitch = (code[0] - 1) * kPitchRange / 255.0;
    // Slope byte 0 means no change here. The other values use a scale starting at 1, unlike
    // prosody_code_decode, so the two decoders' slopes are not interchangeable.
    if (code[1] != 0) change = duration * ((code[1] - 1) * 2 * kSlopeRange / 255.0 - kSlopeRange);
  }
  if (s != nullptr) *s = pitch;
  if (ds != nullptr) *ds = change;
  if (d != nullptr) *d = duration;
}

void prosody_code_to_pho(const uint8_t code6[6], PhoView payload) {
  double f0 = 0.0, df0 = 0.0, d0 = 0.0, df1 = 0.0, d1 = 0.0;
  prosody_code_decode(code6, &f0, &df0, &d0);
  prosody_code_decode(code6 + 3, nullptr, &df1, &d1);
  payload.set_count(2);
  payload.set_first(clamp16(f0, 0, 32767));
  payload.set_second(0);
  // Clamping before the narrowing cast prevents wrapping: a decoded 400 ms is stored as 255.
  payload.set_position(0, static_cast<uint8_t>(clamp16(d0, 0, 255)));
  payload.set_first_change(0, static_cast<int8_t>(clamp16(df0, -128, 127)));
  payload.set_second_change(0, 0);
  payload.set_position(1, static_cast<uint8_t>(clamp16(d1, 0, 255)));
  payload.set_first_change(1, static_cast<int8_t>(clamp16(df1, -128, 127)));
  payload.set_second_change(1, 0);
}

uint8_t scale_above(int base, double x, double lo, double hi) {
  if (!(x > lo)) return static_cast<uint8_t>(base);
  if (!(x < hi)) return 255;
  // With base 1 and the range 0 to 10, x = 5 gives 1 + 5 * 255 / 10 = 128.5, stored as 128.
  double v = base + (x - lo) * (256 - base) / (hi - lo);
  if (v < base) v = base;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(v);
}

double scale_above_inverse(int b, int base, double lo, double hi) {
  // Bytes below base lie outside the scale and come back unchanged; base must stay below 256 for
  // the division.
  if (b < base) return b;
  return lo + (hi - lo) * (b - base) / (256 - base);
}
