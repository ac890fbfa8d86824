// Pitch targets across syllables and what phonemes read of them.
#include <gtest/gtest.h>

#include <vector>

#include "tests/bench/test_engine.h"
#include "thamwick3/prosody/f0_contour.h"

namespace {

// Pitch at five points of a syllable: its start, then the start, middle and end of its nucleus,
// then its end. Q rises and R falls, so a mixed-up point shows.
const int Q[5] = {100, 120, 140, 160, 180};
const int R[5] = {200, 190, 180, 170, 160};

TEST(F0Contour, TargetsOfASyllable) {
  kvx::test::TestEngine engine;
  // The times are syllable start and end, then nucleus start and end. An empty onset or coda adds
  // no target, so the second case keeps just the two nucleus halves.
  const struct {
    F0SyllableTimes times;
    size_t targets;
  } cases[] = {
      {{0, 300, 100, 200}, 4},  // onset, two nucleus halves, coda
      {{0, 200, 0, 200}, 2},    // the nucleus alone
      {{0, 100, 0, 0}, 1},      // no nucleus: only the coda line
  };
  for (const auto& c : cases) {
    std::vector<F0Target> t;
    f0_add_syllable_targets(engine.get(), c.times, Q, &t);
    EXPECT_EQ(t.size(), c.targets);
  }
  EXPECT_EQ(engine.messages(), "");
}

TEST(F0Contour, NeighbouringSyllablesMeetAtTheirAverage) {
  kvx::test::TestEngine engine;
  std::vector<F0Target> t;
  f0_add_syllable_targets(engine.get(), {0, 300, 100, 200}, Q, &t);
  f0_add_syllable_targets(engine.get(), {300, 500, 350, 450}, R, &t);
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[3].end_f0, 190);  // (180 + 200) / 2
  // Both sides of the join must change: t[3] is the first syllable's coda, t[4] the second's
  // onset.
  EXPECT_EQ(t[4].start_f0, 190);
}

TEST(F0Contour, AWholeNucleusCarriesItsMiddleAndEnd) {
  kvx::test::TestEngine engine;
  std::vector<F0Target> t;
  f0_add_syllable_targets(engine.get(), {0, 300, 100, 200}, Q, &t);
  // The reader moves this cursor along the targets, so phonemes must be read in order of time.
  size_t next = 0;
  const F0PhonemePitch onset = f0_read_phoneme(engine.get(), t, &next, 0, 100);
  EXPECT_EQ(onset.f0, 100);
  ASSERT_EQ(onset.changes, 1);
  EXPECT_EQ(onset.value[0], 120);
  const F0PhonemePitch vowel = f0_read_phoneme(engine.get(), t, &next, 100, 100);
  EXPECT_EQ(vowel.f0, 120);
  ASSERT_EQ(vowel.changes, 2);
  // Places are fractions of the phoneme: the nucleus middle at 150 ms lies (150 - 100) / 100 into
  // it.
  EXPECT_DOUBLE_EQ(vowel.place[0], 0.5);
  EXPECT_EQ(vowel.value[0], 140);
  EXPECT_EQ(vowel.place[1], 1.0);
  EXPECT_EQ(vowel.value[1], 160);
  // After the last target: its end value.
  const F0PhonemePitch after = f0_read_phoneme(engine.get(), t, &next, 300, 50);
  EXPECT_EQ(after.f0, 180);
  EXPECT_EQ(after.value[after.changes - 1], 180);
}

TEST(F0Contour, APauseReadsTheLineAcrossTheGap) {
  kvx::test::TestEngine engine;
  std::vector<F0Target> t;
  f0_add_syllable_targets(engine.get(), {0, 200, 0, 200}, Q, &t);    // ends at 160
  // The syllables do not touch, so their ends are not averaged.
  f0_add_syllable_targets(engine.get(), {500, 700, 500, 700}, R, &t);  // starts at 190
  size_t next = 0;
  // Read only to move the cursor past the first nucleus.
  f0_read_phoneme(engine.get(), t, &next, 0, 200);
  const F0PhonemePitch first_half = f0_read_phoneme(engine.get(), t, &next, 200, 150);
  EXPECT_EQ(first_half.f0, 160);
  // At 350 ms, 150 of the gap's 300 ms have passed: 160 + 30 / 2 = 175.
  EXPECT_DOUBLE_EQ(first_half.value[0], 175);  // halfway along the line
  const F0PhonemePitch second_half = f0_read_phoneme(engine.get(), t, &next, 350, 150);
  EXPECT_DOUBLE_EQ(second_half.f0, 175);
  EXPECT_EQ(second_half.value[0], 190);
}

TEST(F0Contour, ManyCornersKeepTheLastInTheThird) {
  kvx::test::TestEngine engine;
  std::vector<F0Target> t;
  // Three syllables of 40 ms put twelve targets inside one phoneme, which has room for three
  // changes.
  for (int s = 0; s < 3; ++s) {
    const double at = s * 40.0;
    f0_add_syllable_targets(engine.get(), {at, at + 40, at + 10, at + 30}, s % 2 ? R : Q, &t);
  }
  size_t next = 0;
  const F0PhonemePitch p = f0_read_phoneme(engine.get(), t, &next, 0, 120);
  EXPECT_EQ(p.changes, 3);
  EXPECT_EQ(p.place[2], 1.0);
  // The third change is overwritten by the last corner, Q's end value at 120 ms, so the phoneme
  // still ends on the right pitch.
  EXPECT_EQ(p.value[2], 180);
  EXPECT_TRUE(engine.said("too many F0 changes in phoneme"));
}

TEST(F0Contour, APhonemeBeforeTheContourEndsAtZero) {
  kvx::test::TestEngine engine;
  std::vector<F0Target> t;
  f0_add_syllable_targets(engine.get(), {100, 300, 100, 300}, Q, &t);
  size_t next = 0;
  const F0PhonemePitch p = f0_read_phoneme(engine.get(), t, &next, 0, 50);
  // With no onset, the contour's first value is Q[1]. The phoneme ends before 100 ms, so no target
  // supplies an end value and it reads 0.
  EXPECT_EQ(p.f0, 120);
  ASSERT_EQ(p.changes, 1);
  EXPECT_EQ(p.value[0], 0);
}

}  // namespace
