// Pitch marks on a recording of known pulses, where a diphone is cut in
// one, and the resampler's band limit: no synthesiser needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/espvoice/diphone_cut.h"
#include "tools/espvoice/pitch_marks.h"
#include "tools/espvoice/resample.h"
#include "tools/espvoice/voice_builder.h"

namespace kvx::espvoice {
namespace {

constexpr double kPi = 3.14159265358979323846;

festvox::LabelTable small_table() {
  std::istringstream csv("espeak,label,type,class,voicing\n_,sl,AU,LO,0\na,a,VO,OR,1\ns,s,CO,FS,0\n");
  festvox::LabelTable table(phone_table_format());
  std::string error;
  EXPECT_TRUE(table.read(csv, &error)) << error;
  return table;
}

// "a s a": decaying pulses every period samples in the vowels (peaks at
// pulse_at + k period, negative polarity), noise-like alternation in s.
Recording pulses(int period, int pulse_at, std::vector<int>* peaks) {
  Recording r;
  r.samples.assign(3000, 0);
  r.spans = {{1, 0, 1000}, {2, 1000, 2000}, {1, 2000, 3000}};
  for (const PhoneSpan& span : r.spans) {
    for (int n = span.start; n < span.end; ++n) {
      if (span.row == 2) {
        r.samples[static_cast<size_t>(n)] = static_cast<int16_t>(n % 2 ? 900 : -900);
        continue;
      }
      const int phase = ((n - pulse_at) % period + period) % period;
      r.samples[static_cast<size_t>(n)] = static_cast<int16_t>(-8000.0 * std::exp(-phase / 12.0) * std::cos(phase / 3.0));
      if (phase == 0) peaks->push_back(n);
    }
  }
  return r;
}

TEST(PitchMarks, GlottalPeaksInVoicedPhonesOnly) {
  const festvox::LabelTable table = small_table();
  std::vector<int> peaks;
  const Recording r = pulses(160, 37, &peaks);
  const Pulse pulse = measure_pulse(r.samples, 0, 1000);
  EXPECT_EQ(pulse.period, 160);
  EXPECT_EQ(pulse.polarity, -1);
  const std::vector<voicekit::Mark> marks = place_marks(r, table, pulse);
  std::vector<int> voiced;
  for (size_t i = 0; i < marks.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(marks[i].position, marks[i - 1].position);
    }
    const bool in_s = marks[i].position >= 1000 && marks[i].position < 2000;
    EXPECT_EQ(marks[i].voiced, !in_s) << "mark at " << marks[i].position;
    if (marks[i].voiced) voiced.push_back(marks[i].position);
    if (in_s && i > 0 && marks[i - 1].position >= 1000) {
      EXPECT_EQ(marks[i].position - marks[i - 1].position, kUnvoicedStep);
    }
  }
  // Every pulse of the vowels but those the s swallowed at its edges.
  std::vector<int> want;
  for (int p : peaks)
    if (p < 1000 - 80 || p >= 2000) want.push_back(p);
  for (int p : want) EXPECT_NE(std::find(voiced.begin(), voiced.end(), p), voiced.end()) << "no mark on the peak at " << p;
}

TEST(PitchMarks, NoPeriodInSilence) {
  const std::vector<int16_t> silence(2000, 0);
  EXPECT_EQ(measure_pulse(silence, 0, 2000).period, 0);
  EXPECT_EQ(measure_pulse(silence, 0, 100).period, 0) << "too short";
}

double tone_rms(const std::vector<int16_t>& x) {
  double e = 0;
  for (size_t i = x.size() / 4; i < 3 * x.size() / 4; ++i) e += static_cast<double>(x[i]) * x[i];
  return std::sqrt(e / static_cast<double>(x.size() / 2));
}

TEST(Resample, KeepsTheBandAndRemovesWhatLiesAbove) {
  struct Case {
    double hz;
    bool kept;
  };
  for (const Case c : {Case{1000.0, true}, Case{6000.0, true}, Case{10000.0, false}}) {
    std::vector<int16_t> in(22050);
    for (size_t n = 0; n < in.size(); ++n) in[n] = static_cast<int16_t>(10000.0 * std::sin(2 * kPi * c.hz * n / 22050.0));
    std::vector<int16_t> out;
    std::string error;
    ASSERT_TRUE(resample(in, 22050, 16000, &out, &error)) << error;
    EXPECT_NEAR(static_cast<double>(out.size()), 16000.0, 2.0);
    const double ratio = tone_rms(out) / tone_rms(in);
    if (c.kept)
      EXPECT_NEAR(ratio, 1.0, 0.02) << c.hz << " Hz";
    else
      EXPECT_LT(ratio, 0.01) << c.hz << " Hz folds back";
  }
  EXPECT_EQ(rescale_position(22050, 22050, 16000), 16000);
}

// No dither: the voices a set-up builds are the same on every run, and
// silence stays silent.
TEST(Resample, AddsNoNoise) {
  std::vector<int16_t> tone(22050);
  for (size_t n = 0; n < tone.size(); ++n) tone[n] = static_cast<int16_t>(3000.0 * std::sin(2 * kPi * 440.0 * n / 22050.0));
  std::vector<int16_t> silence(22050, 0);
  std::vector<int16_t> first, again, quiet;
  std::string error;
  ASSERT_TRUE(resample(tone, 22050, 16000, &first, &error)) << error;
  ASSERT_TRUE(resample(tone, 22050, 16000, &again, &error)) << error;
  EXPECT_EQ(first, again);
  ASSERT_TRUE(resample(silence, 22050, 16000, &quiet, &error)) << error;
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), 0), static_cast<long>(quiet.size()));
}

TEST(PhoneTable, VoiceLabelsWithEscapesAndSharedPhonemes) {
  struct Case {
    const char* row;
    const char* error;   // empty: taken
  };
  const Case cases[] = {
      {"E,\\xC9,VO,OR,1", ""},
      {"E,E2,VO,OR,1", ""},           // a second row of the same phoneme
      {"? a:,Ha,VO,OR,1", ""},        // two phonemes
      {"@,@.,VO,OR,1", ""},
      {"x,#,CO,FS,0", "label '#'"},
      {"x,\\xZ9,CO,FS,0", "label '\\xZ9'"},
      {"x,abc,CO,FS,0", "label 'abc'"},
  };
  for (const Case& c : cases) {
    std::istringstream csv(std::string("espeak,label,type,class,voicing\n_,sl,AU,LO,0\nE,E,VO,OR,1\n") + c.row + "\n");
    festvox::LabelTable table(phone_table_format());
    std::string error;
    const bool ok = table.read(csv, &error);
    if (*c.error == '\0') {
      EXPECT_TRUE(ok) << c.row << ": " << error;
    } else {
      EXPECT_FALSE(ok) << c.row;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::istringstream csv("espeak,label,type,class,voicing\n_,sl,AU,LO,0\nE,\\xC9,VO,OR,1\n");
  festvox::LabelTable table(phone_table_format());
  std::string error;
  ASSERT_TRUE(table.read(csv, &error)) << error;
  EXPECT_EQ(table.rows()[1].phone.label, "\xC9");
}

constexpr int kPeriod = 160;

// "a s": the vowel's pulses loud in [0, fade), their amplitude a little
// different from one period to the next, then faint and all alike (the
// vowel fading into the s) up to 2000; a voiced mark on every pulse, plain
// marks in the s.
struct FadingVowel {
  Recording recording;
  std::vector<voicekit::Mark> marks;
};

FadingVowel fading_vowel(int fade) {
  FadingVowel v;
  Recording& r = v.recording;
  r.samples.assign(3000, 0);
  r.spans = {{1, 0, 2000}, {2, 2000, 3000}};
  for (int n = 0; n < 2000; ++n) {
    const int period = n / kPeriod;
    const int phase = n % kPeriod;
    const double amplitude = n < fade ? (period % 2 ? 7600.0 : 8000.0) : 300.0;
    const double pulse = std::exp(-phase / 12.0) * std::cos(phase / 3.0);
    r.samples[static_cast<size_t>(n)] = static_cast<int16_t>(amplitude * pulse);
    if (phase == 0) v.marks.push_back({n, true});
  }
  for (int n = 2000; n < 3000; ++n) {
    r.samples[static_cast<size_t>(n)] = static_cast<int16_t>(n % 2 ? 900 : -900);
    if (n % kPeriod == 0) v.marks.push_back({n, false});
  }
  return v;
}

TEST(DiphoneCut, AVowelIsCutAtASteadyPeriodOfItsLoudPartNotInItsFadingTail) {
  const festvox::LabelTable table = small_table();
  // The middle half of the vowel is [500, 1500]; its faint periods, from
  // 1120 on, are steadier than the loud ones but far weaker.
  const FadingVowel v = fading_vowel(7 * kPeriod);
  voicekit::Unit unit;
  Cut cut;
  ASSERT_TRUE(cut_diphone(v.recording, v.marks, Pulse{kPeriod, 1}, table, 0, &unit, &cut));
  EXPECT_GE(cut.start, 500);
  EXPECT_LT(cut.start, 7 * kPeriod);
  EXPECT_EQ(cut.start % kPeriod, 0) << "on a pulse";
  // A vowel loud all through is cut at its steadiest period, the first of
  // two alike; every candidate qualifies.
  const FadingVowel loud = fading_vowel(2000);
  ASSERT_TRUE(cut_diphone(loud.recording, loud.marks, Pulse{kPeriod, 1}, table, 0, &unit, &cut));
  EXPECT_GE(cut.start, 500);
  EXPECT_LE(cut.start, 1500);
}

}  // namespace
}  // namespace kvx::espvoice
