// The feature vector of a syllable for the pitch tree, and its answers on a
// short utterance.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/bench/test_engine.h"
#include "thamwick3/prosody/f0_features.h"
#include "thamwick3/prosody/f0_tree.h"

namespace {

using Features = std::vector<int>;

// The vector starts filled with 9, a value no feature takes, so an entry that f0_features leaves
// unwritten shows up in the checks for 0 and 1.
Features features_of(const std::vector<F0SyllableMarks>& syllables, int index, kvx::test::TestEngine* engine) {
  Features f(F0_FEATURE_COUNT, 9);
  f0_features(engine->get(), syllables.data(), static_cast<int>(syllables.size()), index, f.data());
  return f;
}

// Cuts out the values that describe one syllable, at the given distance from the current one.
Features slot(const Features& f, int offset) {
  const int first = f0_slot_feature(offset, 0);
  return Features(f.begin() + first, f.begin() + first + F0_SLOT_SIZE);
}

// The accent and boundary codes run from 0 to 6, and each case is an utterance of one syllable, so
// the other slots fall outside it.
TEST(F0Features, SlotCodesOfAccentsAndBoundaries) {
  const struct {
    int accent;
    int boundary;
    bool lengthened;
    Features code;
  } cases[] = {
      {0, 0, false, {0, 0, 1, 1, 0, 0, 0, 0, 0}}, {1, 0, true, {0, 1, 0, 0, 1, 0, 0, 0, 0}},
      {2, 1, false, {0, 0, 0, 0, 0, 1, 0, 0, 0}}, {3, 2, false, {1, 1, 0, 0, 0, 1, 0, 1, 0}},
      {4, 3, true, {1, 0, 0, 0, 0, 0, 1, 0, 1}},  {5, 4, false, {1, 0, 1, 0, 0, 0, 1, 1, 1}},
      {6, 5, false, {1, 0, 1, 0, 0, 0, 1, 0, 0}}, {0, 6, false, {0, 0, 1, 0, 0, 0, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    kvx::test::TestEngine engine;
    const Features f = features_of({{0, c.accent, c.boundary, c.lengthened}}, 0, &engine);
    EXPECT_EQ(slot(f, 0), c.code) << c.accent << " " << c.boundary;
    // Outside the utterance: no accent, no boundary.
    EXPECT_EQ(slot(f, -1), (Features{0, 0, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(slot(f, 6), (Features{0, 0, 1, 1, 0, 0, 0, 0, 0}));
  }
}

TEST(F0Features, PausesAndNearestBounds) {
  kvx::test::TestEngine engine;
  // Syllables: H- on 1, a 300 ms pause before 3, L-L% on 4.
  const std::vector<F0SyllableMarks> s = {
      {0, 1, 0, false}, {0, 0, 1, false}, {0, 0, 0, false}, {300, 1, 0, false}, {50, 0, 4, true}};
  const struct {
    int index;
    int pause;
    int previous;  // type set among the previous bounds, 0 none
    int next;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 1, 1}, {2, 1, 1, 4}, {3, 0, 1, 4}, {4, 1, 4, 4}};
  // The pause is read from the following syllable: 300 ms before syllable 3 sets it for 2, while
  // 50 ms before syllable 4 is too short for 3. The last syllable counts as followed by one. A
  // syllable's own bound is both its previous and its next, as for 1 and 4.
  for (const auto& c : cases) {
    const Features f = features_of(s, c.index, &engine);
    EXPECT_EQ(f[F0_PAUSE_FOLLOWS], c.pause) << c.index;
    // At most one of the six flags is set; types start at 1, hence the - 1 in the index.
    for (int t = 1; t <= 6; ++t) {
      EXPECT_EQ(f[F0_PREVIOUS_BOUND + t - 1], t == c.previous ? 1 : 0) << c.index << " " << t;
      EXPECT_EQ(f[F0_NEXT_BOUND + t - 1], t == c.next ? 1 : 0) << c.index << " " << t;
    }
    EXPECT_TRUE(std::all_of(f.begin(), f.end(), [](int v) { return v == 0 || v == 1; }));
  }
  // The slots move with the syllable: slot +1 of syllable 0 is syllable 1.
  EXPECT_EQ(slot(features_of(s, 0, &engine), 1), slot(features_of(s, 1, &engine), 0));
  EXPECT_EQ(engine.messages(), "");
}

TEST(F0Features, BoundsOfUnknownTypesAreReported) {
  kvx::test::TestEngine engine;
  // Syllable 1 looks back and meets type 9, which has no flag: all six stay 0, the value is
  // reported, and the slot is coded as if there were no boundary.
  const Features f = features_of({{0, 0, 9, false}, {0, 0, 0, false}}, 1, &engine);
  for (int t = 0; t < 6; ++t) EXPECT_EQ(f[F0_PREVIOUS_BOUND + t], 0);
  EXPECT_TRUE(engine.said("Previous significant bound (value, 9) INCORRECTLY identified!"));
  EXPECT_EQ(slot(f, -1), (Features{0, 0, 1, 1, 0, 0, 0, 0, 0}));
}

TEST(F0Features, MaleVoicesSpeakLower) {
  EXPECT_EQ(f0_for_voice(200, true), 105);
  // 200 and 201 give the same result because the lowered pitch is a whole number.
  EXPECT_EQ(f0_for_voice(201, true), 105);
  EXPECT_EQ(f0_for_voice(200, false), 200);
}

// A statement "the DOG barks." with H* on "dog" and L-L% at the end.
TEST(F0Features, AStatementPeaksOnItsAccentAndFallsAtTheEnd) {
  kvx::test::TestEngine engine;
  const std::vector<F0SyllableMarks> s = {{0, 0, 0, false}, {0, 1, 0, false}, {0, 0, 4, true}};
  int q[3][F0_TARGET_COUNT];
  // Each row of q receives the pitch targets of one syllable, in order of time.
  for (int i = 0; i < 3; ++i) f0_tree_eval(features_of(s, i, &engine).data(), q[i]);
  const int peak = *std::max_element(q[1], q[1] + F0_TARGET_COUNT);
  EXPECT_GT(peak, *std::max_element(q[0], q[0] + F0_TARGET_COUNT));
  // The final fall is checked twice: the end lies more than 30 below the start of the utterance,
  // and also below the start of its own syllable.
  EXPECT_LT(q[2][F0_TARGET_COUNT - 1], q[0][0] - 30);
  EXPECT_LT(q[2][F0_TARGET_COUNT - 1], q[2][0]);
}

}  // namespace
