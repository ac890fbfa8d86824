// The letter-to-sound matcher on a tiny rule file written for its cases.
#include <cstring>
#include <vector>

#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "tests/bench/temp_dir.h"
#include "thamwick3/transcriber/phoneme_lattice.h"

namespace {

using xsctest::RuleFileDraft;
using xsctest::table_of;

// Correspondences of the tiny file.
enum : int {
  kStart = 1, kEnd, kAEi, kAA, kB, kBP, kCK, kCS, kCh, kEE, kESilent, kH, kI, kQ, kXGz, kXKs, kXZ,
};

// Every entry closes with a default rule (weight 0, no context) except the
// x entries of the near-miss cases and q, whose only rule wants another q.
RuleFileDraft tiny_rules() {
  RuleFileDraft s;
  s.correspondences = {{" ", ""},    {" ", "| "},  {"a", "ei "}, {"a", "a "},  {"b", "b "},   {"b", "p "},
                       {"c", "k "},  {"c", "s "},  {"ch", "ch "}, {"e", "e "}, {"e", ""},     {"h", "h "},
                       {"i", "i "},  {"q", "k w "}, {"x", "g z "}, {"x", "k s "}, {"x", "z "}};
  s.rules = {
      {{}, {}, 1},                                               // 0 the end blank
      {{kStart}, {}, 5}, {{}, {}, 0},                            // 1-2 a -> ei at the word's start
      {{}, {}, 0},                                               // 3 a -> a
      {{}, {}, 0},                                               // 4 b -> b
      {{kB}, {}, 4}, {{}, {}, 0},                                // 5-6 b -> p after b
      {{}, {}, 0},                                               // 7 c -> k
      {{}, {kEE}, 5}, {{}, {kESilent}, 5}, {{}, {kI}, 5}, {{}, {}, 0},  // 8-11 c -> s before e or i
      {{}, {}, 3},                                               // 12 ch
      {{}, {}, 0},                                               // 13 e -> e
      {{}, {kEnd}, 5}, {{}, {}, 0},                              // 14-15 e silent at the end
      {{}, {}, 0},                                               // 16 h
      {{}, {}, 2},                                               // 17 i
      {{}, {kQ}, 3},                                             // 18 q before q
      {{kStart}, {}, 3},                                         // 19 x -> g z at the start
      {{}, {kI, kB}, 5},                                         // 20 x -> k s before i b
      {{}, {}, 0},                                               // 21 x -> z
  };
  s.tables[0] = {{kEnd, 0, 1}};
  s.tables[table_of('a')] = {{kAEi, 1, 3}, {kAA, 3, 4}};
  s.tables[table_of('b')] = {{kB, 4, 5}, {kBP, 5, 7}};
  s.tables[table_of('c')] = {{kCK, 7, 8}, {kCS, 8, 12}, {kCh, 12, 13}};
  s.tables[table_of('e')] = {{kEE, 13, 14}, {kESilent, 14, 16}};
  s.tables[table_of('h')] = {{kH, 16, 17}};
  s.tables[table_of('i')] = {{kI, 17, 18}};
  s.tables[table_of('q')] = {{kQ, 18, 19}};
  s.tables[table_of('x')] = {{kXGz, 19, 20}, {kXKs, 20, 21}, {kXZ, 21, 22}};
  return s;
}

// The phoneme symbols of a transcription, without syllable boundaries and
// stress marks.
std::string symbols(const std::string& text) {
  std::string out;
  for (const std::string& token : {text}) {
    size_t i = 0;
    while (i < token.size()) {
      const size_t end = token.find(' ', i);
      const std::string symbol = token.substr(i, end == std::string::npos ? std::string::npos : end - i);
      if (!symbol.empty() && symbol != "." && symbol != "*" && symbol != "~") out += (out.empty() ? "" : " ") + symbol;
      if (end == std::string::npos) break;
      i = end + 1;
    }
  }
  return out;
}

class Matcher : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_engine.load(m_dir.write("tiny", tiny_rules().text()))) << m_engine.messages(); }

  kvx::test::TempDir m_dir;
  xsctest::RuleEngine m_engine;
};

TEST_F(Matcher, Transcriptions) {
  const struct {
    const char* word;
    const char* symbols;
    const char* why;
  } cases[] = {
      {" ab ", "ei b |", "a left context at the word's start meets the leading blank"},
      {" ba ", "b ei |", "no rule of weight: equal defaults and weights, the earlier entry wins"},
      {" ce ", "s |", "a right context at the word's end meets the trailing blank"},
      {" ci ", "s i |", "a right context by letters, then by correspondence"},
      {" chi ", "ch i |", "the road with fewer default rules wins"},
      {" xia ", "g z i ei |", "a weighted full match: the default takes its correspondence, no near miss"},
      {" axia ", "ei k s i ei |", "no full match: the default takes the nearest miss's correspondence"},
      {" axa ", "ei z ei |", "a miss at the first letter is not remembered"},
      {" bb ", "b p |", "a left context by correspondence"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(symbols(m_engine.transcribe(c.word)), c.symbols) << c.word << ": " << c.why;
  }
  EXPECT_EQ(m_engine.messages().find("can't find"), std::string::npos) << m_engine.messages();
}

TEST_F(Matcher, OutputIsSyllabifiedAndStressed) {
  EXPECT_EQ(m_engine.transcribe(" ab "), "ei * b | ");
  EXPECT_EQ(m_engine.transcribe(" chi "), "ch i * | ");
}

TEST_F(Matcher, ACharacterWithoutRuleIsReportedAndSilent) {
  EXPECT_EQ(symbols(m_engine.transcribe(" a1b ")), "ei b |");
  EXPECT_NE(m_engine.messages().find("thamwick3/transcriber/phoneme ("), std::string::npos);
  EXPECT_NE(m_engine.messages().find("): can't find rule for: \" a\" '1' \"b \"\n"), std::string::npos)
      << m_engine.messages();
}

TEST_F(Matcher, NoRoadGivesAnEmptyText) {
  char out[64];
  std::memset(out, 'x', sizeof out);
  // The first q wants a q after it; the second has no rule, so the first is
  // pruned and no road crosses the word.
  EXPECT_EQ(phoneme_transcribe_word(m_engine.engine(), m_engine.context(), " qq ", nullptr, out, out + 63), out);
  EXPECT_EQ(out[0], '\0');
}

TEST_F(Matcher, OutputStopsAtItsEnd) {
  char out[16];
  std::memset(out, 'x', sizeof out);
  char* end = phoneme_transcribe_word(m_engine.engine(), m_engine.context(), " ab ", nullptr, out, out + 3);
  EXPECT_EQ(end, out + 3);
  EXPECT_STREQ(out, "ei ");
  EXPECT_EQ(out[4], 'x');
  EXPECT_EQ(phoneme_transcribe_word(m_engine.engine(), m_engine.context(), " ab ", nullptr, out, out), out);
  EXPECT_EQ(out[0], '\0');
}

// The index leaves out only rules whose contexts miss at their first
// element, and keeps the file's order.
TEST_F(Matcher, IndexVisitsTheRulesThatMayMatch) {
  const XscRuleIndex& index = *m_engine.context()->index;
  const struct {
    char letter;
    int32_t entry;
    char next;
    std::vector<uint16_t> before;
    std::vector<int32_t> rules;
  } cases[] = {
      {'c', 1, 'e', {}, {8, 9, 11}},     // two right contexts begin with e
      {'c', 1, 'i', {}, {10, 11}},
      {'c', 1, 'x', {}, {11}},           // a letter no context asks for: the rule without one
      {'c', 1, '\0', {}, {11}},
      {'x', 1, 'i', {}, {20}},           // "ib": the first letter decides the group
      {'b', 1, 'b', {}, {6}},            // the left b is not before
      {'b', 1, 'b', {kAA, kB}, {5, 6}},  // it is: its group joins in rule order
      {'a', 0, 'b', {}, {1, 2}},         // a left context on the leading blank is always visited
  };
  XscRuleScratch scratch;
  for (const auto& c : cases) {
    std::vector<int32_t> rules;
    for (const RuleRun& run : index.rules_at(table_of(c.letter), c.entry, static_cast<unsigned char>(c.next), c.before, &scratch)) {
      for (const IndexedRule& rule : index.rules(run)) rules.push_back(rule.rule);
    }
    EXPECT_EQ(rules, c.rules) << c.letter << " entry " << c.entry << " before '" << c.next << "'";
  }
}

TEST_F(Matcher, ASecondRoadReusesTheContinuationAndTotals) {
  PhonemeLattice lattice(m_engine.engine(), *m_engine.context(), " chi ");
  lattice.build();
  lattice.prune_all();
  const LatticeNode* best = lattice.best_path();
  ASSERT_NE(best, nullptr);
  // c (default) then h, and ch: both roads reach the i at position 3.
  const LatticeNode& i = lattice.candidates(3).at(0);
  const LatticeNode& h = lattice.candidates(2).at(0);
  EXPECT_EQ(best->correspondence, kCh);
  EXPECT_EQ(best->continuation, &i);
  EXPECT_EQ(h.continuation, &i);
  EXPECT_EQ(i.weight_total, 2 + 1);       // its own weight and the end blank's, counted once
  EXPECT_EQ(best->weight_total, 3 + 3);   // ch and the i's totals, found by the first road
  EXPECT_EQ(best->default_count, 0);
  EXPECT_EQ(h.default_count, 1);
  EXPECT_EQ(lattice.phonemes(best, 100), "ch i | ");
}

TEST_F(Matcher, ContextMatchersGiveMissDepths) {
  PhonemeLattice lattice(m_engine.engine(), *m_engine.context(), " xia ");
  lattice.build();
  const int16_t ib[] = {kI, kB, 0};
  const int16_t ia[] = {kI, kAEi, 0};
  const int16_t start[] = {kStart, 0};
  const int16_t end[] = {kEnd, 0};
  EXPECT_EQ(lattice.match_right_letters("ib", 2), 2);  // i matched, b differs one letter on
  EXPECT_EQ(lattice.match_right_letters("ia", 2), 0);
  EXPECT_EQ(lattice.match_right_letters("ib", 3), 1);
  EXPECT_EQ(lattice.match_left_lattice(start, 1), 0);
  EXPECT_EQ(lattice.match_left_lattice(start, 2), 1);
  EXPECT_EQ(lattice.match_right_lattice(ia, 2), 0);
  EXPECT_EQ(lattice.match_right_lattice(ib, 2), 2);
  EXPECT_EQ(lattice.match_right_lattice(end, 4), 0);  // at n - 1 a blank grapheme
  EXPECT_EQ(lattice.match_right_lattice(ia, 4), 1);
}

}  // namespace
