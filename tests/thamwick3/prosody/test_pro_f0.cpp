// The F0 stage: timing records of the voiced syllables, the targets the tree
// gives for them, and what every phoneme reads of the contour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/thamwick3/prosody/prosody_structure.h"
#include "thamwick3/prosody/f0_tree.h"
#include "thamwick3/prosody/pro_f0.h"
#include "thamwick3/prosody/pro_phone_walk.h"

namespace {

using protest::Utterance;

constexpr double PHONE_MS = 100.0;

// The words of a clause, every phone lasting 100 ms; "|pause N" between
// words inserts a pause phoneme of N ms in no syllable.
void build(Utterance& u, const std::vector<std::string>& words) {
  u.record("bracket=(S");
  std::vector<double> pauses;  // after word i
  for (const std::string& w : words) {
    if (w.rfind("|pause ", 0) == 0) {
      pauses.back() = std::stod(w.substr(7));
      continue;
    }
    const size_t slash = w.find('/');
    u.record("word=" + w.substr(0, slash) + ":tag=NN:xsc=" + w.substr(slash + 1));
    pauses.push_back(0);
  }
  u.record("bracket=)");
  ASSERT_EQ(u.build(), 0);
  for (node* p : u.phonemes()) cell_fset(pro_key::duration, PHONE_MS, pro_cell(p));
  const std::vector<node*> all = u.words();
  for (size_t i = 0; i < pauses.size() && i < all.size(); ++i) {
    if (pauses[i] == 0) continue;
    node* syllable = pro_links(all[i], u.streams.syllables).back();
    node* pause = insert_phone(u.pool(), u.streams.phonemes, pro_links(syllable, u.streams.phonemes).back(), true,
                               nullptr, "#");
    ASSERT_NE(pause, nullptr);
    cell_fset(pro_key::duration, pauses[i], pro_cell(pause));
  }
}

double key_of(node* p, const char* key) { return cell_fget(key, pro_cell(p)); }
bool has(node* p, const char* key) { return cell_get_value_type(key, pro_cell(p)) != 0; }

// The value of the last change point of a phoneme (its end).
double end_value(node* p) {
  if (has(p, pro_key::f3)) return key_of(p, pro_key::f3);
  if (has(p, pro_key::f2)) return key_of(p, pro_key::f2);
  return key_of(p, pro_key::f1);
}

TEST(SyllableTimings, RecordVoicedSyllablesWithTheirMarks) {
  Utterance u;
  build(u, {"cat/k a * t", "|pause 300", "shh/sh", "dog/d o * g"});
  node* first = u.syllables()[0];
  cell_iset(pro_key::accent, 1, pro_cell(first));  // its nucleus starts after time 0
  cell_iset(pro_key::accent, 3, pro_cell(u.syllables()[2]));
  cell_fset(pro_key::lengthen, 0.5, pro_cell(u.syllables()[2]));
  const std::vector<SyllableTiming> records = syllable_timings(u.streams.syllables, u.streams.phonemes);
  ASSERT_EQ(records.size(), 2u);  // "sh" is voiceless
  const SyllableTiming& cat = records[0];
  EXPECT_EQ(cat.times.start, 0);
  EXPECT_EQ(cat.times.nucleus_start, 100);
  EXPECT_EQ(cat.times.nucleus_end, 200);
  EXPECT_EQ(cat.times.end, 300);
  EXPECT_EQ(cat.voiced_end, 200);
  EXPECT_EQ(cat.marks.accent, 1);
  EXPECT_EQ(cat.marks.boundary, 0);
  const SyllableTiming& dog = records[1];
  EXPECT_EQ(dog.times.start, 700);
  EXPECT_EQ(dog.marks.pause_before, 0);  // the pause lies before "sh"
  EXPECT_EQ(dog.marks.accent, 3);
  EXPECT_TRUE(dog.marks.lengthened);
  EXPECT_EQ(dog.marks.boundary, 3);  // the last record's boundary
}

TEST(SyllableTimings, PauseAndAccentAtTheStart) {
  Utterance u;
  build(u, {"eye/ai *", "|pause 300", "owe/ou *"});
  for (node* s : u.syllables()) cell_iset(pro_key::accent, 1, pro_cell(s));
  cell_iset(pro_key::boundary, 4, pro_cell(u.syllables()[1]));
  const std::vector<SyllableTiming> records = syllable_timings(u.streams.syllables, u.streams.phonemes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].marks.accent, 0);  // its nucleus starts at time 0
  EXPECT_EQ(records[1].marks.accent, 1);
  EXPECT_EQ(records[1].marks.pause_before, 300);
  EXPECT_EQ(records[1].marks.boundary, 4);
  std::vector<F0SyllableMarks> marks{records[0].marks, records[1].marks};
  int features[F0_FEATURE_COUNT];
  f0_features(u.engine(), marks.data(), 2, 0, features);
  EXPECT_EQ(features[F0_PAUSE_FOLLOWS], 1);
}

TEST(AssignF0, MaleVoiceHalvesTheTargets) {
  Utterance female;
  Utterance male;
  build(female, {"cat/k a * t"});
  build(male, {"cat/k a * t"});
  assign_f0(female.engine(), female.streams.syllables, female.streams.phonemes, 0);
  assign_f0(male.engine(), male.streams.syllables, male.streams.phonemes, 1);
  // The first phone starts on the first target: the tree's first value.
  const std::vector<SyllableTiming> records = syllable_timings(female.streams.syllables, female.streams.phonemes);
  F0SyllableMarks marks = records[0].marks;
  int features[F0_FEATURE_COUNT];
  int q[F0_TARGET_COUNT];
  f0_features(female.engine(), &marks, 1, 0, features);
  f0_tree_eval(features, q);
  EXPECT_EQ(key_of(female.phonemes()[0], pro_key::f0), q[0]);
  EXPECT_EQ(key_of(male.phonemes()[0], pro_key::f0), q[0] / 2 + 5);
}

TEST(AssignF0, WholeNucleusTurnsAtItsMiddle) {
  Utterance u;
  build(u, {"cat/k a * t"});
  assign_f0(u.engine(), u.streams.syllables, u.streams.phonemes, 0);
  node* vowel = u.phonemes()[1];
  EXPECT_EQ(key_of(vowel, pro_key::pdur1), 0.5);
  EXPECT_EQ(key_of(vowel, pro_key::pdur2), 1.0);
  EXPECT_FALSE(has(vowel, pro_key::pdur3));
  // The vowel starts where the onset ends.
  EXPECT_EQ(key_of(vowel, pro_key::f0), end_value(u.phonemes()[0]));
}

TEST(AssignF0, PausesAndVoicelessSyllablesFollowTheGapLine) {
  Utterance u;
  build(u, {"cat/k a * t", "|pause 300", "shh/sh", "dog/d o * g"});
  assign_f0(u.engine(), u.streams.syllables, u.streams.phonemes, 0);
  const std::vector<node*> p = u.phonemes();  // k a t # sh d o g
  ASSERT_EQ(p.size(), 8u);
  const double from = end_value(p[2]);
  const double to = key_of(p[5], pro_key::f0);
  EXPECT_EQ(key_of(p[3], pro_key::f0), from);
  // 300 of the 400 ms gap are behind the end of the pause.
  EXPECT_DOUBLE_EQ(end_value(p[3]), from + (to - from) * 0.75);
  EXPECT_DOUBLE_EQ(key_of(p[4], pro_key::f0), end_value(p[3]));
  EXPECT_DOUBLE_EQ(end_value(p[4]), to);
  EXPECT_EQ(u.te.messages(), "");
}

TEST(AssignF0, WithoutVoicedSyllablesEveryPhonemeIsFlat) {
  Utterance u;
  build(u, {"shh/sh", "|pause 200", "psst/p s t"});
  assign_f0(u.engine(), u.streams.syllables, u.streams.phonemes, 1);
  for (node* p : u.phonemes()) {
    EXPECT_EQ(key_of(p, pro_key::f0), 100.0);
    EXPECT_FALSE(has(p, pro_key::f1));
  }
}

}  // namespace
