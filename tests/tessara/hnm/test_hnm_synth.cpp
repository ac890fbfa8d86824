// Frame synthesis: tables, envelopes and amplitudes, frames and segments,
// control records, measured against the signal they make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tessara/hnm/hnm_control.h"
#include "tessara/hnm/hnm_synth.h"
#include "tests/tessara/hnm/hnm_fixtures.h"
#include "tests/zezizo1/tds/diphone_bench.h"

namespace {

using hnm_test::voiced_frame;

constexpr int kRate = 16000;
constexpr int kCoefs = 31;

std::vector<uint16_t> repeat(const std::vector<uint16_t>& frame, int count) {
  std::vector<uint16_t> out;
  for (int i = 0; i < count; ++i) out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

// The state carries the previous frame's amplitudes and F0 into the next one, so a comparison of
// two runs needs each to start from a reset state.
HnmSynthState fresh() {
  HnmSynthState s;
  EXPECT_TRUE(s.reset(kRate));
  return s;
}

// Makes one synthesis call on a fresh state and trims the buffer to the number of samples it
// returns. By default there is no join, the pitch is 100 % and the F0 targets are -1, which keeps
// the coded F0. The frame count is frames.size() / 31, so the vector should hold whole frames.
std::vector<int16_t> segment(const std::vector<uint16_t>& frames, int total, int join = -1, int pitch_pct = 100,
                             int f0_start = -1, int f0_end = -1, const HnmControl* control = nullptr) {
  HnmSynthState s = fresh();
  std::vector<int16_t> out(static_cast<size_t>(total), 0);
  const int count = static_cast<int>(frames.size()) / kCoefs;
  const int n = hnm_synth_segment(out.data(), f0_start, f0_end, pitch_pct, 100, total, control, &s, frames.data(),
                                  count, join);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Takes the middle half, away from both ends of the signal: for 6400 samples, 3200 from sample
// 1600 on.
double measured_f0(const std::vector<int16_t>& s) {
  const size_t quarter = s.size() / 4;
  return diphone_test::f0_autocorrelation(s.data() + quarter, static_cast<int>(s.size() / 2), kRate);
}

double power(const int16_t* s, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
  return n > 0 ? sum / static_cast<double>(n) : 0;
}

uint64_t fnv1a(const std::vector<int16_t>& s) {
  uint64_t h = 1469598103934665603ull;
  for (int16_t v : s) {
    for (int b = 0; b < 2; ++b) {
      h ^= (static_cast<uint16_t>(v) >> (8 * b)) & 0xff;
      h *= 1099511628211ull;
    }
  }
  return h;
}

TEST(HnmTables, SineAndInverseSquareRoot) {
  // A full turn is 65536 steps, so 16384 is a quarter turn and 49152 three quarters. The trough is
  // -32767, which mirrors the peak.
  const int16_t* sine = hnm_sine_table();
  EXPECT_EQ(sine[0], 0);
  EXPECT_EQ(sine[16384], 32767);
  EXPECT_EQ(sine[32768], 0);
  EXPECT_EQ(sine[49152], -32767);
  EXPECT_EQ(sine[8192], 23169) << "32767 sin(pi/4), truncated";
  // The tested entries follow 32768 / sqrt(1 + i / 16): i = 16 gives 23170 and i = 48 gives 16384.
  // Entry 0 would be 32768 and is held at 32767.
  const uint16_t* t = hnm_inv_sqrt_table();
  EXPECT_EQ(t[0], 32767);
  EXPECT_EQ(t[16], 23170);
  EXPECT_EQ(t[48], 16384);
  for (int64_t x : {int64_t{1} << 30, int64_t{1} << 20, int64_t{3} << 28, int64_t{12345}, int64_t{1} << 40}) {
    // The result is scaled by 2^30, so an input of 2^20 gives 2^20 and one of 2^40 gives 1024,
    // within 0.2 %.
    const double want = std::ldexp(1.0, 30) / std::sqrt(static_cast<double>(x));
    EXPECT_NEAR(static_cast<double>(hnm_inv_sqrt(x)), want, want * 0.002) << x;
  }
  // Inputs without a usable root give the ceiling 2^30 - 1, just below the scaled result for 1.
  EXPECT_EQ(hnm_inv_sqrt(0), (1 << 30) - 1);
  EXPECT_EQ(hnm_inv_sqrt(-5), (1 << 30) - 1);
}

TEST(HnmTables, HarmonicCounts) {
  // With 65536 standing for 8000 Hz, the count is 32768 / f0 - 1 in whole numbers, held between 0
  // and 100: 983 gives 33 - 1 = 32, and 200 would give 162 but is capped. An f0 of 0 gives 0.
  const struct {
    uint32_t f0;
    int count;
  } cases[] = {{0, 0}, {819, 39}, {983, 32}, {200, 100}, {16384, 1}, {32768, 0}, {40000, 0}};
  for (const auto& c : cases) EXPECT_EQ(hnm_harmonic_count(c.f0), c.count) << c.f0;
}

TEST(HnmEnvelope, EvenlySpreadFrequenciesGiveAFlatEnvelope) {
  const std::vector<uint16_t> frame = voiced_frame(kCoefs, 100, 1000);
  int32_t a[HNM_HARMONIC_ORDER + 1];
  hnm_lsf_to_predictor(frame.data() + HNM_HARMONIC_LSF, HNM_HARMONIC_ORDER, a);
  // 4096 is 1.0, so the other coefficients may be off by about 0.001 at most: the predictor is all
  // but 1 and its spectrum flat.
  EXPECT_EQ(a[0], 4096);
  for (int i = 1; i <= HNM_HARMONIC_ORDER; ++i) EXPECT_LE(std::abs(a[i]), 4) << i;
  int32_t amps[HNM_MAX_HARMONICS];
  const int count = hnm_frame_amplitudes(frame.data(), amps, frame[HNM_F0], nullptr);
  ASSERT_EQ(count, hnm_harmonic_count(frame[HNM_F0]));
  for (int k = 0; k < count; ++k) EXPECT_NEAR(amps[k], 2000, 20) << "harmonic " << k + 1;
  EXPECT_EQ(amps[count], 0);
}

TEST(HnmEnvelope, AResonanceRaisesTheHarmonicsNearIt) {
  std::vector<uint16_t> frame = voiced_frame(kCoefs, 100, 1000);
  // Two close frequencies around 1000 Hz (angle 8192 at 8000 Hz).
  frame[HNM_HARMONIC_LSF + 3] = 8000;
  frame[HNM_HARMONIC_LSF + 4] = 8400;
  int32_t amps[HNM_MAX_HARMONICS];
  hnm_frame_amplitudes(frame.data(), amps, frame[HNM_F0], nullptr);
  // amps[k] belongs to harmonic k + 1. At 100 Hz the coded F0 is 819, so amps[9] sits at 8190,
  // between the two moved frequencies, and amps[29] near 3000 Hz, far from them.
  EXPECT_GT(amps[9], 2 * amps[29]) << "the 10th harmonic (1000 Hz) against the 30th";
}

TEST(HnmAmplitudes, EqualF0WithoutControlKeepsTheOwnAmplitudes) {
  std::vector<uint16_t> frame = voiced_frame(kCoefs, 120, 800);
  frame[HNM_HARMONIC_LSF + 2] = 6000;
  int32_t own[HNM_MAX_HARMONICS];
  int32_t again[HNM_MAX_HARMONICS];
  const int n = hnm_frame_amplitudes(frame.data(), own, frame[HNM_F0], nullptr);
  EXPECT_EQ(hnm_frame_amplitudes(frame.data(), again, frame[HNM_F0], nullptr), n);
  EXPECT_EQ(0, std::memcmp(own, again, sizeof own));
  // A higher F0: fewer harmonics, levels kept to the own total.
  int32_t higher[HNM_MAX_HARMONICS];
  // Doubling 983 to 1966 lowers the count from 32 to 15.
  const int m = hnm_frame_amplitudes(frame.data(), higher, static_cast<uint16_t>(frame[HNM_F0] * 2), nullptr);
  EXPECT_EQ(m, hnm_harmonic_count(frame[HNM_F0] * 2u));
  EXPECT_LT(m, n);
  // Harmonic gain 0: no harmonic.
  frame[HNM_HARMONIC_GAIN] = 0;
  EXPECT_EQ(hnm_frame_amplitudes(frame.data(), own, frame[HNM_F0], nullptr), 0);
  EXPECT_EQ(own[0], 0);
}

TEST(HnmSegment, MeasuredF0IsTheCodedOrTargetF0) {
  // Ten frames over 6400 samples are 640 each, or 40 ms. The percentage scales the coded F0, 150 *
  // 1.5 = 225, while a given target takes its place.
  const auto frames = repeat(voiced_frame(kCoefs, 150, 600), 10);
  const struct {
    const char* name;
    int pitch_pct;
    int f0_start, f0_end;
    double want;
  } cases[] = {
      {"own F0", 100, -1, -1, 150},
      {"pitch 150 %", 150, -1, -1, 225},
      {"flat target", 100, 200, 200, 200},
      {"flat target, low", 100, 95, 95, 95},
  };
  for (const auto& c : cases) {
    const auto s = segment(frames, 6400, -1, c.pitch_pct, c.f0_start, c.f0_end);
    ASSERT_EQ(s.size(), 6400u) << c.name;
    EXPECT_NEAR(measured_f0(s), c.want, c.want * 0.02) << c.name;
  }
}

TEST(HnmSegment, PitchOfOneHundredPercentIsNotScaled) {
  const auto frames = repeat(voiced_frame(kCoefs, 133, 500), 4);
  EXPECT_EQ(segment(frames, 1600, -1, 100), segment(frames, 1600, -1, 100));
  EXPECT_NE(segment(frames, 1600, -1, 100), segment(frames, 1600, -1, 101));
}

TEST(HnmSegment, SampleHashOfFixedFramesHolds) {
  std::vector<uint16_t> frames = repeat(voiced_frame(kCoefs, 110, 700, 300), 6);
  frames[2 * kCoefs + HNM_HARMONIC_LSF + 5] = 14000;
  frames[4 * kCoefs + HNM_F0] = static_cast<uint16_t>(125 * 65536 / 8000);
  // The input mixes noise, a spectral change in frame 2, an F0 change in frame 4 and a join at 3,
  // so a small change in the arithmetic of one of these paths shows in the hash.
  const auto s = segment(frames, 1920, 3);
  ASSERT_EQ(s.size(), 1920u);
  EXPECT_EQ(fnv1a(s), 9246451967588894170ull) << "hash of the fixed frames";
}

TEST(HnmSegment, NoSmoothingAtTheFirstFrame) {
  std::vector<uint16_t> frames = repeat(voiced_frame(kCoefs, 110, 700), 4);
  // Gain and F0 change between frames 1 and 2, which gives smoothing at join 2 something to act
  // on; with equal frames a join could leave no trace.
  for (int i = 2; i < 4; ++i) frames[static_cast<size_t>(i * kCoefs + HNM_HARMONIC_GAIN)] = 200;
  for (int i = 2; i < 4; ++i) frames[static_cast<size_t>(i * kCoefs + HNM_F0)] = static_cast<uint16_t>(140 * 65536 / 8000);
  EXPECT_EQ(segment(frames, 2560, 0), segment(frames, 2560, -1)) << "join at frame 0";
  EXPECT_EQ(segment(frames, 2560, 4), segment(frames, 2560, -1)) << "join past the last frame";
  EXPECT_NE(segment(frames, 2560, 2), segment(frames, 2560, -1)) << "join inside";
  HnmControl off;
  // Two words follow the count: silence word 0, then flags 3. Bit 0 turns F0 smoothing off and bit
  // 1 amplitude smoothing.
  const uint16_t words[] = {2, 0, 3};
  std::string error;
  ASSERT_TRUE(off.parse(reinterpret_cast<const uint8_t*>(words), sizeof words, &error)) << error;
  EXPECT_EQ(segment(frames, 2560, 2, 100, -1, -1, &off), segment(frames, 2560, -1, 100, -1, -1, &off))
      << "both smoothings switched off";
}

TEST(HnmFrame, HarmonicGainZeroLeavesNoiseAndFadesTheHarmonicsOut) {
  HnmSynthState s = fresh();
  const std::vector<uint16_t> voiced = voiced_frame(kCoefs, 120, 800);
  int32_t amps[HNM_MAX_HARMONICS];
  hnm_frame_amplitudes(voiced.data(), amps, voiced[HNM_F0], nullptr);
  std::vector<int16_t> out(640);
  // Noise gain 0 leaves the harmonics alone in the signal, so the power measured below is theirs.
  // The call also leaves its amplitudes and F0 in s, for the next frame to fade from.
  hnm_synth_frame(out.data(), voiced.data() + HNM_NOISE_LSF, 0, amps, voiced[HNM_F0], 320, 256, &s);
  std::vector<uint16_t> silent = voiced;
  silent[HNM_HARMONIC_GAIN] = 0;
  int32_t none[HNM_MAX_HARMONICS];
  ASSERT_EQ(hnm_frame_amplitudes(silent.data(), none, silent[HNM_F0], nullptr), 0);
  hnm_synth_frame(out.data() + 320, silent.data() + HNM_NOISE_LSF, 0, none, 0, 320, 256, &s);
  EXPECT_GT(power(out.data() + 320, 80), 10 * power(out.data() + 560, 80)) << "the harmonics fade out";
  EXPECT_GT(power(out.data() + 320, 80), 1000.0);
  std::vector<int16_t> after(320);
  hnm_synth_frame(after.data(), silent.data() + HNM_NOISE_LSF, 0, none, 0, 320, 256, &s);
  EXPECT_EQ(power(after.data(), after.size()), 0.0) << "faded out: silence";
  hnm_synth_frame(after.data(), silent.data() + HNM_NOISE_LSF, 500, none, 0, 320, 256, &s);
  EXPECT_GT(power(after.data(), after.size()), 100.0) << "noise only";
  EXPECT_EQ(diphone_test::f0_autocorrelation(after.data(), 320, kRate), 0.0) << "noise has no pitch";
}

TEST(HnmFrame, SumsBeyondSixteenBitsClip) {
  HnmSynthState s = fresh();
  int32_t amps[HNM_MAX_HARMONICS] = {};
  // Peaks of about 2^16 before the cut.
  amps[0] = 1 << 18;
  // The previous frame gets the same amplitude and F0, so the sine runs at full height from the
  // first sample instead of growing.
  s.prev_amps[0] = 1 << 18;
  s.prev_f0 = 983;
  std::vector<int16_t> out(400);
  hnm_synth_frame(out.data(), nullptr, 0, amps, 983, 400, 256, &s);
  const auto [low, high] = std::minmax_element(out.begin(), out.end());
  EXPECT_EQ(*high, 32767);
  EXPECT_EQ(*low, -32768);
  // A sine of peak 2^16 at 120 Hz moves by about 3100 a sample at most, while a value that wraps
  // round jumps by about 65535. The limit of 20000 lies well between the two.
  for (size_t i = 1; i < out.size(); ++i)
    ASSERT_LT(std::abs(out[i] - out[i - 1]), 20000) << "no wrapped value at " << i;
}

TEST(HnmFrame, ShortFramesAndHighPitchKeepThePhaseFinite) {
  for (int count : {1, 2, 3, 7}) {
    // The second frame has another F0 (40 then 21, 30000 then 15001; 1 stays 1), so the change has
    // to fit into as little as one sample. prev_f0 must then hold the last frame's F0, where the
    // next frame starts.
    for (uint16_t f0 : {uint16_t{1}, uint16_t{40}, uint16_t{30000}}) {
      HnmSynthState s = fresh();
      int32_t amps[HNM_MAX_HARMONICS] = {};
      amps[0] = 1000;
      std::vector<int16_t> out(static_cast<size_t>(count));
      hnm_synth_frame(out.data(), nullptr, 0, amps, f0, count, 256, &s);
      hnm_synth_frame(out.data(), nullptr, 0, amps, static_cast<uint16_t>(f0 / 2 + 1), count, 256, &s);
      EXPECT_EQ(s.prev_f0, f0 / 2 + 1);
    }
  }
}

TEST(HnmUnitSynthesis, SegmentsShareTheFrames) {
  const auto frames = repeat(voiced_frame(kCoefs, 120, 600, 50), 8);
  HnmProsodyRecord r;
  // Four F0 points bound three segments, so durations[3] is not set. The three durations add up to
  // 400, the length asked for.
  r.count = 4;
  r.durations[0] = 100;
  r.durations[1] = 200;
  r.durations[2] = 100;
  r.f0[0] = 100, r.f0[1] = 120, r.f0[2] = 140, r.f0[3] = 120;
  HnmSynthState s = fresh();
  std::vector<int16_t> out(400);
  EXPECT_EQ(hnm_synth_unit(out.data(), frames.data(), 8, 3, r, 400, HnmSynthFactors{}, nullptr, &s), 400);
  HnmProsodyRecord zero = r;
  zero.durations[0] = zero.durations[1] = zero.durations[2] = 0;
  EXPECT_EQ(hnm_synth_unit(out.data(), frames.data(), 8, 3, zero, 400, HnmSynthFactors{}, nullptr, &s), 0)
      << "durations summing to 0 give no samples";
  HnmProsodyRecord none;
  EXPECT_EQ(hnm_synth_unit(out.data(), frames.data(), 8, 3, none, 400, HnmSynthFactors{}, nullptr, &s), 400)
      << "without prosody: the whole duration, 50 samples a frame";
  EXPECT_EQ(hnm_synth_unit(out.data(), frames.data(), 8, 3, none, 7, HnmSynthFactors{}, nullptr, &s), 0)
      << "fewer samples than frames";
}

// ---------------------------------------------------------------------------
// Control records.

HnmControl control_of(const std::vector<uint16_t>& words, std::string* error, bool* ok) {
  // The result goes back through ok because a gtest ASSERT cannot stand in a function that returns
  // a value.
  HnmControl c;
  *ok = c.parse(reinterpret_cast<const uint8_t*>(words.data()), static_cast<int>(2 * words.size()), error);
  return c;
}

TEST(HnmControlRecord, RecordsThatDoNotHoldAreRefused) {
  // Word 0 counts the words after it. Then come the silence word, the flags, two further values,
  // five curve lengths and the curve values, so a record with five zero lengths counts 9. A length
  // of 4 is a line of two points. A longer curve lists its ordinates, then its curvatures, then
  // its abscissas, three words for each point, which a length of 5 cannot be.
  const struct {
    const char* name;
    std::vector<uint16_t> words;
    int bytes;  // -1: all
    const char* error;
  } cases[] = {
      {"count beyond the payload", {5, 1, 0}, -1, "5 words announced, fewer given"},
      {"no count", {}, -1, "record without its word count"},
      {"curve beyond the words", {9, 0, 0, 12, 2, 4, 0, 0, 0, 0}, -1, "curve values beyond the word count"},
      {"five values", {14, 0, 0, 12, 2, 5, 0, 0, 0, 0, 1, 2, 3, 4, 5}, -1, "curve of 5 values"},
      {"line with one abscissa", {13, 0, 0, 12, 2, 0, 4, 0, 0, 0, 100, 256, 100, 512}, -1, "line with equal abscissas"},
      {"abscissas that fall", {15, 0, 0, 12, 2, 0, 0, 6, 0, 0, 256, 256, 2048, 2048, 500, 400}, -1,
       "abscissas do not rise"},
      {"odd byte count", {1, 1}, 3, "1 words announced, fewer given"},
  };
  for (const auto& c : cases) {
    HnmControl control;
    std::string error;
    const int bytes = c.bytes >= 0 ? c.bytes : static_cast<int>(2 * c.words.size());
    EXPECT_FALSE(control.parse(reinterpret_cast<const uint8_t*>(c.words.data()), bytes, &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(HnmControlRecord, CurvesAndFlags) {
  std::string error;
  bool ok = false;
  // Curve 2: a line; curve 3: a spline through (100, 256), (200, 512), (400, 256).
  const HnmControl c = control_of({22, 1, 2, 20, 3, 0, 4, 9, 0, 0, 100, 256, 300, 768, 256, 512, 256, 2048, 2048,
                                   2048, 100, 200, 400},
                                  &error, &ok);
  ASSERT_TRUE(ok) << error;
  EXPECT_TRUE(c.silent());
  EXPECT_FALSE(c.no_f0_smoothing());
  EXPECT_TRUE(c.no_amplitude_smoothing());
  EXPECT_EQ(c.w1(), 20);
  EXPECT_EQ(c.w2(), 3);
  EXPECT_FALSE(c.has(1));
  // The line runs through (100, 256) and (300, 768), so 200 gives 512. It goes on past its ends,
  // down to 0 at 0, while the spline below holds its end values.
  EXPECT_EQ(c.eval(2, 200), 512);
  EXPECT_EQ(c.eval(2, 0), 0);
  EXPECT_EQ(c.eval(3, 100), 256);
  EXPECT_EQ(c.eval(3, 200), 512);
  // Curvature words of 2048 stand for none, so halfway between 512 and 256 is 384.
  EXPECT_EQ(c.eval(3, 300), 384) << "straight between knots without curvature";
  EXPECT_EQ(c.eval(3, 50), 256) << "before the first abscissa: its value";
  EXPECT_EQ(c.eval(3, 9000), 256) << "after the last: its value";
  const HnmControl defaults = control_of({1, 0}, &error, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(defaults.w1(), HNM_DEFAULT_W1);
  EXPECT_EQ(defaults.w2(), HNM_DEFAULT_W2);
}

TEST(HnmControlRecord, SilenceWordLeavesOnlyNoise) {
  std::string error;
  bool ok = false;
  const HnmControl quiet = control_of({1, 1}, &error, &ok);
  ASSERT_TRUE(ok);
  // The noise gain is 0 here, so with the harmonics silenced exact zeros are left. The frames with
  // gain 400 below show that noise still passes.
  const auto voiced = repeat(voiced_frame(kCoefs, 120, 800, 0), 4);
  const auto s = segment(voiced, 1280, -1, 100, -1, -1, &quiet);
  EXPECT_EQ(power(s.data(), s.size()), 0.0);
  const auto noisy = repeat(voiced_frame(kCoefs, 120, 800, 400), 4);
  EXPECT_GT(power(segment(noisy, 1280, -1, 100, -1, -1, &quiet).data(), 1280), 10.0);
}

TEST(HnmControlRecord, GainCurvesScaleTheNewHarmonics) {
  std::string error;
  bool ok = false;
  // Curve 2: 128 / 256 everywhere (a line of two equal ordinates).
  const HnmControl half = control_of({13, 0, 0, 12, 2, 0, 4, 0, 0, 0, 0, 128, 65535, 128}, &error, &ok);
  ASSERT_TRUE(ok) << error;
  const std::vector<uint16_t> frame = voiced_frame(kCoefs, 120, 800);
  int32_t plain[HNM_MAX_HARMONICS], scaled[HNM_MAX_HARMONICS];
  const int n = hnm_frame_amplitudes(frame.data(), plain, frame[HNM_F0], nullptr);
  ASSERT_EQ(hnm_frame_amplitudes(frame.data(), scaled, frame[HNM_F0], &half), n);
  // The curve is in 256ths, so 128 halves each amplitude and leaves the count alone. The slack
  // grows with the level: 34 for an amplitude of 1600.
  for (int k = 0; k < n; ++k) EXPECT_NEAR(scaled[k], plain[k] / 2, plain[k] / 50 + 2) << k;
}

}  // namespace
