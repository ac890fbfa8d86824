// The lexicons: the compound automaton, the packer's round trip through
// the exception lexicons and the word graphs, W1 against W2, an entry
// longer than its word, the word lookup's brackets and clean-up, and the
// compound splitter; and the sample image of the build tree.
#include <gtest/gtest.h>

#include <string>

#include "lowmarsh/dg2p/g2p_lexicons.h"
#include "tests/lowmarsh/dg2p/dg2p_run.h"

namespace {

using dg2p_test::PackedLexicons;
using dg2p_test::shown;
using dg2p_test::tier_text;

// Each letter is the class of one part, in the order of the parts. An L counts only between two
// others: "NLN" passes, while "L", "NL" and "LN" fail. The order matters too, as "PN" passes and
// "NP" does not.
TEST(CompoundAutomaton, AcceptsAndRejects) {
  for (const char* accepted : {"J", "N", "P", "S", "V", "JJ", "JN", "JV", "NJ", "NN", "NV", "PN", "PV", "SN", "VN",
                               "VV", "NLN", "NLV", "SLN", "VLN"}) {
    EXPECT_TRUE(g2p_compound_accepts(accepted)) << accepted;
  }
  // The empty string and a letter that is no class, alone or after a good part, must be refused
  // like a bad order.
  for (const char* rejected : {"L", "NL", "NP", "LN", "SS", "JLN", "", "X", "NX"}) {
    EXPECT_FALSE(g2p_compound_accepts(rejected)) << rejected;
  }
}

// Runs a step on a text (engine symbols) covering its whole length; the
// result, and tiers 0 to 2 over the new region.
struct Step {
  // 1 when the step found something, 0 on a miss.
  uint8_t result;
  // The region's end after the step, which lies beyond the text's length when the result is
  // longer.
  int16_t end;
  std::string t0, t1, t2;
};
Step step(G2pStepFn fn, const std::string& text) {
  auto s = dg2p_test::sentence(text);
  // The sentence helper fills tier 0 only, so the text is copied into tier 1 here; the widening
  // test below reads that copy back.
  for (int p = 1; p <= static_cast<int>(text.size()); ++p) g2p_at(*s, 1, p) = g2p_at(*s, 0, p);
  int16_t start = 1;
  int16_t end = static_cast<int16_t>(text.size());
  // The step takes both bounds by reference. The tiers are read only after it returns, up to the
  // end it left, so a widened result is seen whole.
  const uint8_t r = fn(*s, start, end);
  return {r, end, tier_text(*s, 0, 1, end), tier_text(*s, 1, 1, end), tier_text(*s, 2, 1, end)};
}

// A step function has no place for a lexicon number, so these three wrappers fix it; each number
// is that of a section such as [16] in the packed source.
uint8_t e16(G2pSentence& s, int16_t& a, int16_t& b) { return g2p_exception_lookup(16, s, a, b); }
uint8_t e17(G2pSentence& s, int16_t& a, int16_t& b) { return g2p_exception_lookup(17, s, a, b); }
uint8_t e34(G2pSentence& s, int16_t& a, int16_t& b) { return g2p_exception_lookup(34, s, a, b); }

// The words share beginnings on purpose of the check: "ab" must hit although "abc" goes on from
// it, and "abcd" must miss although "abc" is a word.
TEST(ExceptionLexicons, EveryWordIsFoundAndItsNeighboursMissed) {
  // The lookups take no lexicon argument and use the image in use at the time, so this object has
  // to live until the last step call.
  PackedLexicons lex("[17]\na | A\nab | AB\nabc | ABC\nabd | ABD\nzz | ZZ\nbv | bijvoorbeeld\n[16]\nhuis | hYs!L\n[34]\nx | Iks\n",
                     "", "");
  ASSERT_TRUE(lex.ok()) << lex.error();
  for (const auto& [word, entry] : {std::pair{"a", "A"}, {"ab", "AB"}, {"abc", "ABC"}, {"abd", "ABD"}, {"zz", "ZZ"}}) {
    const Step r = step(e17, word);
    EXPECT_EQ(r.result, 1) << word;
    EXPECT_EQ(r.t0, entry) << word;
  }
  for (const char* missed : {"b", "abe", "abcd", "aa", "zy", "c"}) EXPECT_EQ(step(e17, missed).result, 0) << missed;
  EXPECT_EQ(step(e34, "x").t0, "Iks");
  // The entry's ! parts its fields: "hYs" goes to tier 0 and "L" to tier 2. As "hYs" is one
  // shorter than "huis", a filler keeps the region at four.
  const Step fields = step(e16, "huis");
  EXPECT_EQ(fields.t0, "hYs~");
  EXPECT_EQ(fields.t2.substr(0, 1), "L");
}

TEST(ExceptionLexicons, AnEntryLongerThanItsWordWidensTheRegion) {
  PackedLexicons lex("[17]\nbv | bijvoorbeeld\n", "", "");
  ASSERT_TRUE(lex.ok()) << lex.error();
  const Step r = step(e17, "bv");
  EXPECT_EQ(r.result, 1);
  // Two letters become twelve, so the end moves from 2 to 12 and tier 1 gets ten fillers.
  EXPECT_EQ(r.end, 12);
  EXPECT_EQ(r.t0, "bijvoorbeeld");
  EXPECT_EQ(r.t1, "bv~~~~~~~~~~");  // the other tiers padded with fillers
}

TEST(ExceptionLexicons, SymbolsOutsideTheRangeMiss) {
  PackedLexicons lex("[17]\nab | AB\n", "", "");
  ASSERT_TRUE(lex.ok()) << lex.error();
  EXPECT_EQ(step(e17, std::string("a\xF0")).result, 0);
  EXPECT_EQ(step(e17, std::string(8, 'a')).result, 0);  // longer than the lexicon's words
}

// A hit stands between \x10\x17 and the mirrored \x17\x10. Quotes, commas and full stops stay
// outside the brackets, and a capital is found under its small letter.
TEST(WordGraphs, TheWordLookupBracketsAHitAndCleansUp) {
  PackedLexicons lex("", "huis | 'hYs | L\nhuizen | 'hY-z$n\nhuisje | 'hYs-j$\n", "");
  ASSERT_TRUE(lex.ok()) << lex.error();
  EXPECT_EQ(shown(step(g2p_word_lookup, "huis").t0), "\\x10\\x17'hYs\\x17\\x10");
  EXPECT_EQ(shown(step(g2p_word_lookup, "huizen").t0), "\\x10\\x17'hY-z$n\\x17\\x10");
  EXPECT_EQ(shown(step(g2p_word_lookup, "\"huis,").t0), "\"\\x10\\x17'hYs\\x17\\x10,");
  EXPECT_EQ(shown(step(g2p_word_lookup, "Huis").t0), "\\x10\\x17'hYs\\x17\\x10");
  EXPECT_EQ(shown(step(g2p_word_lookup, "huis.").t0), "\\x10\\x17'hYs\\x17\\x10.");
  // "huisj" is only the beginning of "huisje": the miss must hand the text back unchanged.
  const Step miss = step(g2p_word_lookup, "huisj");
  EXPECT_EQ(miss.result, 0);
  EXPECT_EQ(miss.t0, "huisj");
}

// A third field in a parts row gives the part its own tier 0. "voet" becomes "vut" with a filler
// to fill its four places, then + and the plain letters of "bal".
TEST(WordGraphs, APartInW1GetsItsTier0AndAPartInW2KeepsItsLetters) {
  PackedLexicons lex("", "", "voet | N | vut\nbal | N\ns | L\nschool | N\n");
  ASSERT_TRUE(lex.ok()) << lex.error();
  const Step compound = step(g2p_compound_split, "voetbal");
  EXPECT_EQ(compound.result, 1);
  EXPECT_EQ(compound.t0.substr(0, 8), "vut~+bal");
  EXPECT_EQ(compound.t1.substr(0, 8).find('N'), 0u);
  // The parts bal, s and school have the classes N, L and N, a string the automaton accepts, so
  // the linking s becomes a part of its own.
  const Step linked = step(g2p_compound_split, "balsschool");
  EXPECT_EQ(linked.result, 1);
  EXPECT_EQ(linked.t0.substr(0, 12), "bal+s+school");
  // The x is left over with no part to cover it, so the whole split fails.
  EXPECT_EQ(step(g2p_compound_split, "balx").result, 0);
  EXPECT_EQ(step(g2p_compound_split, "sbal").result, 0);  // L first: the automaton refuses
}

// One word for the word lookup and one abbreviation for lexicon 17 show that both kinds of lexicon
// in the image can be read.
TEST(SampleLexicons, TheBuildTreesImageIsSound) {
  dg2p_test::SampleLexicons sample;
  ASSERT_TRUE(sample.ok());
  EXPECT_EQ(step(g2p_word_lookup, "de").result, 1);
  EXPECT_EQ(step(e17, "enz").t0, "enzovoort");
}

}  // namespace
