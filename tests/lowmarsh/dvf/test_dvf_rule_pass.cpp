// The Dutch prosodic rule pass: the markup groups of phonetic input (one
// duration and its points per group, signs, a point of 0 stored as 1, the
// group gone from the phonemes), the stress codes, and the project's rules
// on dg2p's output: assimilation across words (voicing, the place of n,
// equal consonants), function words without stress or accent, a rise on a
// phrase's first accent and a fall on its last, the rises before a comma,
// a semicolon, a colon and at a question's end; the blanks between words
// become '-'.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "lowmarsh/dvf/dvf_rule_pass.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

struct Pass {
  std::unique_ptr<DvfRulePass> pass = std::make_unique<DvfRulePass>();
  int16_t length = 0;
  std::string tier(int t) const { return dg2p_test::shown(dg2p_test::tier_text(pass->s, t, 1, length)); }
};

// The rule pass over a sentence record whose tier 0 holds text.
Pass rule_pass(const std::string& text) {
  Pass p;
  std::memset(p.pass.get(), 0, sizeof(DvfRulePass));
  g2p_clear(p.pass->s);
  std::memcpy(p.pass->s.tiers.tier[0], text.data(), text.size());
  p.length = static_cast<int16_t>(text.size());
  dvf_rule_pass(*p.pass, p.length);
  return p;
}

// dg2p's rules, then the rule pass, over a Dutch sentence.
Pass dutch(const std::string& utf8) {
  auto s = dg2p_test::sentence(dg2p_test::symbols(utf8) + " . ");
  int16_t length = static_cast<int16_t>(dg2p_test::symbols(utf8).size() + 3);
  g2p_run(*s, g2p_dutch_rules, 1, length);
  Pass p;
  std::memset(p.pass.get(), 0, sizeof(DvfRulePass));
  p.pass->s = *s;
  p.length = length;
  dvf_rule_pass(*p.pass, p.length);
  return p;
}

// Dutch sentences and one tier each gives after the rule pass.
struct TierCase {
  const char* text;
  const char* tier;
};

void expect_tier(int tier, std::initializer_list<TierCase> cases) {
  dg2p_test::SampleLexicons lexicons;
  for (const TierCase& c : cases) {
    const Pass p = dutch(c.text);
    EXPECT_EQ(p.tier(tier), c.tier) << c.text << "\n" << p.tier(0);
  }
}

TEST(DvfRulePass, AMarkupGroupGivesItsPhonemeOneDurationAndItsPoints) {
  const Pass p = rule_pass("'ma[120(10,130)(50,0)]n ");
  EXPECT_EQ(p.tier(0), "'ma~~n-");
  EXPECT_EQ(p.pass->durations[2], 120);
  EXPECT_EQ(p.pass->counts[2], 2);
  ASSERT_EQ(p.pass->used, 2);
  EXPECT_EQ(p.pass->points[0].time, 10);
  EXPECT_EQ(p.pass->points[0].value, 130);
  EXPECT_EQ(p.pass->points[1].value, 1) << "a point of 0 is stored as 1";
}

TEST(DvfRulePass, SignsOfAMarkupDuration) {
  const struct {
    const char* text;
    int ms;
  } cases[] = {{"ma[+80]", 80}, {"ma[80]", 80}, {"ma[-80]", -80}, {"ma[9000]", 2700}, {"ma[-9000]", -2700}};
  for (const auto& c : cases) EXPECT_EQ(rule_pass(c.text).pass->durations[1], c.ms) << c.text;
}

TEST(DvfRulePass, StressCodesOnTier2) {
  const Pass p = rule_pass("'ma-`tI-\"ko ");
  EXPECT_EQ(p.tier(2), "PPP SSS ZZZ ");
}

TEST(DvfRulePass, AssimilationAcrossWords) {
  expect_tier(0, {
                     {"ik ben", "Ig-bEn#-"},               // voiced before b
                     {"is dat", "Iz-dAt#-"},               // and before d
                     {"op zee", "Op-'se#-"},               // a fricative after a voiceless
                     {"het vuur", "$t-'fyr#-"},            // obstruent loses its voice
                     {"ik ga", "Ik-'Ha#-"},
                     {"de man zoekt", "d$-'mAn-'zukt#-"},  // but not after a sonorant
                     {"een boek", "$m-'buk#-"},            // n before a labial plosive
                     {"een kat", "$N-'kAt#-"},             // and before a velar one
                     {"in Gent", "In-'GEnt#-"},            // not before a fricative
                     {"ik kom", "I-'kOm#-"},               // of two equal consonants one stays
                     {"het dak", "$-'dAk#-"},              // after the voicing too
                 });
}

TEST(DvfRulePass, FunctionWordsLoseTheirStressAndTakeNoAccent) {
  dg2p_test::SampleLexicons lexicons;
  const Pass p = dutch("hij heeft het boek");
  EXPECT_EQ(p.tier(0), "hJ-heft-$d-'buk#-");
  EXPECT_EQ(p.tier(2), "FF FFFF FF PPPP  ");
  EXPECT_EQ(p.tier(4), "             H   ");
}

TEST(DvfRulePass, AccentsOnContentWordsNotOnFunctionWords) {
  dg2p_test::SampleLexicons lexicons;
  const Pass p = dutch("de man");
  EXPECT_EQ(p.tier(0), "d$-'mAn#-");
  EXPECT_EQ(p.tier(4), "     H   ") << "a phrase's one accent rises and falls";
  EXPECT_EQ(p.tier(3), "FF SSSS  ");  // the function word F, the stressed syllable S
}

TEST(DvfRulePass, APhraseRisesOnItsFirstAccentAndFallsOnItsLast) {
  expect_tier(4, {
                     {"de oude man", "    1      A   "},                 // a rise, then a fall
                     {"de man loopt naar huis", "     1              A   "},  // between them none
                 });
}

TEST(DvfRulePass, ThePhrasesLastVowelRisesBeforeACommaASemicolonAColonAndAQuestionMark) {
  expect_tier(4, {
                     {"de man, de vrouw", "     3         H  "},
                     {"de man; de vrouw", "     3         H  "},
                     {"nu: de man", "  3       H   "},
                     {"komt de man?", "  1       7    "},
                 });
}

TEST(DvfRulePass, AQuestionThatBeginsWithAQuestionWordFalls) {
  expect_tier(4, {
                     {"waarom is de lucht blauw?", "     1                 A   "},  // the last accent falls
                     {"wie komt er?", "  1   A        "},
                     {"wanneer gaan we?", "     1    A       "},
                     {"komt de man?", "  1       7    "},  // a question without one rises
                     {"is waarom een woord?", "        1       7     "},
                 });
}

TEST(DvfRulePass, AModalParticleKeepsItsStressButTakesNoAccent) {
  dg2p_test::SampleLexicons lexicons;
  const Pass p = dutch("hij komt toch");
  EXPECT_EQ(p.tier(0), "hJ-'kOm-`tOH#-") << "the particle's stress is secondary";
  EXPECT_EQ(p.tier(3), "FF SSSS SSSS  ") << "its syllable stays prominent";
  EXPECT_EQ(p.tier(4), "     H  ~~~~  ") << "the accent goes to the verb alone";
}

TEST(DvfRulePass, AFunctionWordIsMarkedOverItsWholeLength) {
  const Pass p = rule_pass("'o-v$r 'mA-k$n ");
  EXPECT_EQ(p.tier(0), "o-v$r-'mA-k$n-");
  EXPECT_EQ(p.tier(2), "FFFFF PPP     ");
}

TEST(DvfRulePass, ASentenceWithProsodyMarkupIsNotAssimilated) {
  EXPECT_EQ(rule_pass("Ik bEn ").tier(0), "Ig-bEn-");
  EXPECT_EQ(rule_pass("Ik[80] bEn ").tier(0), "Ik~~-bEn-");
}

}  // namespace
