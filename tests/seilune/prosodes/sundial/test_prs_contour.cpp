// prosodial's durations and F0 contour on hand-built phrases: the rate
// factors of the rhythm groups, the pauses' durations, the SYC_PHO bytes,
// the voiced runs' three modes, the boundary codes and the schwa's name.
#include <gtest/gtest.h>

#include "tests/seilune/prosodes/sundial/prs_bench.h"

namespace {

using prs_test::Bench;
using prs_test::Options;
using prs_test::Pho;

TEST(PrsDurations, RateFactorsOfTheGroups) {
  struct Case {
    int syllables;
    bool first, closedByFinalZero;
    double rate;
  };
  // The length alone does not decide the rate: four syllables give 1.04 in a first group but 1.02
  // in a later one, and six in a first group go from 1.02 to 1.04 when closedByFinalZero is set.
  const Case cases[] = {
      {1, true, false, 1.1},   {1, false, false, 1.1},  {3, true, false, 1.04},  {4, true, false, 1.04},
      {4, false, false, 1.02}, {6, true, false, 1.02},  {9, true, false, 0.98},  {12, false, false, 0.96},
      {20, true, false, 0.96}, {20, false, false, 0.98}, {6, true, true, 1.04},   {9, true, true, 1.02},
      {1, true, true, 1.1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PrsGroupRate(c.syllables, c.first, c.closedByFinalZero), c.rate) << c.syllables;
  }
}

// A pause of 300 adds a silence phone of that length between two boundaries, while a pause of 2
// adds no silence and only sets the boundary after its word to 110.
TEST(PrsDurations, PausesTakeTheirDurations) {
  Bench b;
  ASSERT_TRUE(b.Word("A", 5, 300));
  ASSERT_TRUE(b.Word("BA", 5, 2));
  ASSERT_TRUE(b.Word("DA", 45, 0));
  ASSERT_TRUE(b.Word("LA", 5, 0));
  PrsCompute(b.c());
  // | A | PA | B A | D A | L A
  const auto& p = b.c().phones;
  EXPECT_EQ(p[0].duration, 30);
  EXPECT_EQ(p[2].duration, 70);
  EXPECT_EQ(p[3].duration, 300);
  EXPECT_EQ(p[4].duration, 30);
  EXPECT_EQ(p[7].duration, 110);
  EXPECT_EQ(p[10].duration, 120);  // the boundary that follows a word of marker 45
  // The queue also holds the SGM item after the first boundary, so the silence is item 4 here but
  // phone 3 in the table.
  EXPECT_EQ(b.Outline()[4], "SIL 300");
}

TEST(PrsDurations, EveryPhoneOfAPhraseGetsADuration) {
  Bench b;
  ASSERT_TRUE(b.Word("LE", 5));
  ASSERT_TRUE(b.Word("PRO\"BLAIM", 5));
  ASSERT_TRUE(b.Word("EST", 8));
  ASSERT_TRUE(b.Word("RAISO\"LU", 0, 500));
  PrsCompute(b.c());
  for (int i = 0; i <= b.c().lastPhone; ++i) {
    const PrsPhone& phone = b.c().phones[static_cast<size_t>(i)];
    EXPECT_GT(phone.duration, 0) << i;
    // The bound lets in exactly 500, the length of the pause after the last word.
    EXPECT_LT(phone.duration, 500 + 1) << i;
  }
}

TEST(PrsContour, AOneSyllableStatementEndFalls) {
  Bench b;
  ASSERT_TRUE(b.Word("A", 0));
  PrsCompute(b.c());
  EXPECT_EQ(b.Outline(), (std::vector<std::string>{"#", "SGM 0", "A"}));
  // The duration is taken from the phone table, so the byte check below pins the layout and the
  // pitch but not the length of the vowel.
  const int ms = b.c().phones[1].duration;
  const std::vector<uint8_t> expected = {1, 0, 'A', ' ', 153, 0, 0, 0, static_cast<uint8_t>(ms), 0xE9, 0, 0};
  EXPECT_EQ(b.Bytes(2), expected);  // 153 Hz falling by 23 to 130
  Bench male({.sex = 1});
  ASSERT_TRUE(male.Word("A", 0));
  PrsCompute(male.c());
  const Pho a = male.Phos()[1];
  EXPECT_EQ(a.f0, 82);
  EXPECT_EQ(a.change, -5);
}

// T is voiceless, so the Z after the silence is a voiced run with no vowel beside it to take its
// pitch from.
TEST(PrsContour, ASilenceRestartsFromTheRestPitch) {
  for (const int sex : {0, 1}) {
    Bench b({.sex = sex});
    ASSERT_TRUE(b.Word("A", 5, 500));
    ASSERT_TRUE(b.Word("ZTA", 5));
    PrsCompute(b.c());
    const std::vector<Pho> phos = b.Phos();
    ASSERT_GE(phos.size(), 6u);
    EXPECT_EQ(phos[4].code, "Z");
    EXPECT_EQ(phos[4].f0, sex == 0 ? 188 : 95);
    EXPECT_EQ(phos[4].change, -4);
  }
}

TEST(PrsContour, VoicedRunsRiseToTheirTarget) {
  // After a boundary: five hertz a phone up to the vowel's start.
  Bench start;
  ASSERT_TRUE(start.Word("VRLA", 5));
  PrsCompute(start.c());
  // The expected pitches come from the target table. The three consonants start 15, 10 and 5 Hz
  // below the vowel's start and each rises by 5, so the last one ends on it.
  const int target = f0_target_female[5][0][0].start;
  const std::vector<Pho> phos = start.Phos();
  ASSERT_GE(phos.size(), 5u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(phos[static_cast<size_t>(1 + k)].f0, target - 15 + 5 * k) << k;
    EXPECT_EQ(phos[static_cast<size_t>(1 + k)].change, 5) << k;
  }
  // After a vowel: equal steps from its end toward the next vowel's start,
  // at most 35 Hz above for a liquid or nasal start.
  Bench between;
  ASSERT_TRUE(between.Word("ALMA", 5));
  PrsCompute(between.c());
  const int from = f0_target_female[5][1][0].end;
  int to = f0_target_female[5][1][1].start;
  if (to - from > 35) to = from + 35;
  const std::vector<Pho> run = between.Phos();
  ASSERT_GE(run.size(), 5u);
  // Two consonants share the rise, and the division drops the remainder: a gap of 50 Hz is first
  // cut to 35, which gives steps of 17, and the vowel still starts at the full 35.
  const int step = (to - from) / 2;
  EXPECT_EQ(run[2].code, "L");
  EXPECT_EQ(run[2].f0, from);
  EXPECT_EQ(run[2].change, step);
  EXPECT_EQ(run[3].f0, from + step);
  EXPECT_EQ(run[4].f0, to);
}

TEST(PrsContour, LongVowelsAndBoundaries) {
  Bench b;
  ASSERT_TRUE(b.Word("A", 5));
  // The stages of the computation are called one by one here, so that a duration can be replaced
  // after it is computed and before the phones are emitted.
  PrsContext& c = b.c();
  c.words[0].firstPhone = 0;
  PrsAppendSpecialPhone(c, PRS_BOUNDARY);
  c.finalBoundary = 1;
  PrsComputeDurations(c);
  // Phone 1 is the vowel, after the opening boundary. Its duration is sent in one byte, so 300
  // must come out as 255 and not wrap round to 44.
  c.phones[1].duration = 300;
  PrsEmitPhones(c);
  EXPECT_EQ(b.Phos()[1].duration, 255);

  Bench end;  // marker 1 ends its phrase: the boundary before the silence is "^"
  ASSERT_TRUE(end.Word("A", 1, 500));
  PrsCompute(end.c());
  EXPECT_EQ(end.Outline(), (std::vector<std::string>{"#", "SGM 0", "A", "^", "SIL 500"}));
  Bench inner;
  ASSERT_TRUE(inner.Word("A", 5, 500));
  PrsCompute(inner.c());
  EXPECT_EQ(inner.Outline(), (std::vector<std::string>{"#", "SGM 0", "A", "#", "SIL 500"}));
}

TEST(PrsContour, TheSchwaIsSentAsEuByFemaleVoicesThatAskIt) {
  struct Case {
    Options options;
    const char* code;
  };
  // The option and the female voice (sex 0) are both needed for EU. LAKE ends in the schwa, so the
  // last SYC_PHO item shows the name.
  const Case cases[] = {
      {{.sex = 0, .schwaToEu = true}, "EU"},
      {{.sex = 1, .schwaToEu = true}, "E"},
      {{.sex = 0}, "E"},
  };
  for (const Case& c : cases) {
    Bench b(c.options);
    ASSERT_TRUE(b.Word("LAKE", 5));
    PrsCompute(b.c());
    EXPECT_EQ(b.Phos().back().code, c.code);
  }
}

TEST(PrsContour, DoubledConsonantsGetTwoSegments) {
  Bench b({.sex = 1, .doubleConsonants = true});
  ASSERT_TRUE(b.Word("AZA", 5));
  PrsCompute(b.c());
  const std::vector<Pho> phos = b.Phos();
  ASSERT_GE(phos.size(), 4u);
  EXPECT_EQ(phos[2].code, "Z");
  EXPECT_EQ(phos[2].segments, 2);
  // The two segments together give an even total, so an odd duration loses one: 75 would become
  // 74.
  EXPECT_EQ(phos[2].duration + phos[2].duration2, b.c().phones[2].duration / 2 * 2);
}

}  // namespace
