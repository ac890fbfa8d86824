// Where a diphone is cut in a recording of known pulses: no synthesiser
// needed.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tools/espvoice/diphone_cut.h"
#include "tools/espvoice/voice_builder.h"

namespace kvx::espvoice {
namespace {

constexpr int kPeriod = 160;

festvox::LabelTable small_table() {
  std::istringstream csv("espeak,label,type,class,voicing\n_,sl,AU,LO,0\na,a,VO,OR,1\ns,s,CO,FS,0\n");
  festvox::LabelTable table(phone_table_format());
  std::string error;
  EXPECT_TRUE(table.read(csv, &error)) << error;
  return table;
}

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
