// The breath groups of file2sp on hand-built sentences: syllable counts,
// the cut by the segmentation rules on a fixture of condition sets (not
// the French data), and the balancing of the stretches between pauses.
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "seilune/file2sp/f2s_breath.h"
#include "tests/seilune/file2sp/f2s_task.h"

namespace kvx::test {
namespace {

// A word: its text, its phonetic string ({XX} for the byte XX) and its
// category.
struct W {
  const char* text;
  const char* lex;
  int category;
};

struct Group {
  int first, last, value;
  bool operator==(const Group& o) const { return first == o.first && last == o.last && value == o.value; }
};

std::ostream& operator<<(std::ostream& out, const Group& g) {
  return out << "{" << g.first << "-" << g.last << ": " << g.value << "}";
}

class F2sBreath : public F2sTask {
 protected:
  void SetUp() override {
    F2sTask::SetUp();
    m_sets.assign(930 * 64, 0);
  }
  void TearDown() override {
    Typography(true);
    F2sTask::TearDown();
  }

  // Condition set c holds the categories.
  void Set(int c, std::initializer_list<int> categories) {
    for (int k : categories) m_sets[64 * c + k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    context_->tables.condSets = m_sets.data();
    context_->tables.condSetCount = 930;
  }
  void Typography(bool full) { SycEngineSwitchesOf(context_->task->engine)->plain_typography = full ? 0 : 1; }

  void Sentence(const std::vector<W>& words) {
    context_->wordCount = static_cast<int>(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
      F2sWord& w = context_->words[i];
      F2sSetEscapedWord(&w, words[i].text, words[i].lex, words[i].category, 0);
      w.syllables = static_cast<uint8_t>(CountSyllables(w.lex.get(), context_));
    }
    context_->groupLast = 0;
    context_->breathGroups[0] = BreathGroup{0, 0, 0};
  }

  std::vector<Group> Segment() {
    int end = context_->wordCount - 1;
    SegmentBreathGroups(0, &end, context_);
    context_->breathGroups[context_->groupLast].last = static_cast<uint8_t>(end);
    return Groups();
  }

  std::vector<Group> Drive() {
    BreathGroupDriver(chain_->engine(), context_);
    return Groups();
  }

  std::vector<Group> Groups() const {
    std::vector<Group> out;
    for (int g = 0; g <= context_->groupLast; ++g) {
      const BreathGroup& b = context_->breathGroups[g];
      out.push_back(Group{b.first, b.last, b.value});
    }
    return out;
  }

  std::vector<uint8_t> m_sets;
};

TEST_F(F2sBreath, SyllablesAreTheVowelsAndAnInnerOptionalSchwa) {
  struct Case {
    const char* lex;
    int syllables;
  };
  const Case cases[] = {
      {"", 0},         {"pa", 1},          {"pat{B0}", 1},  {"p{B0}ti", 2},  {"p{B0}t{B0}", 1},
      {"{B0}", 0},     {"tr{B4}kil", 2},   {"kwa", 1},      {"{AA}r{AC}", 2},
  };
  for (const Case& c : cases) {
    PStr s[F2S_PSTR_SIZE];
    F2sEscapedPStr(s, c.lex);
    EXPECT_EQ(CountSyllables(s, context_), c.syllables) << c.lex;
  }
  EXPECT_EQ(CountSyllables(nullptr, context_), 0);
}

TEST_F(F2sBreath, MinValueGroupTakesTheLaterOfEqualValues) {
  context_->groupLast = 3;
  const int values[] = {40, 12, 12, 90};
  for (int g = 0; g < 4; ++g) context_->breathGroups[g].value = values[g];
  EXPECT_EQ(MinValueGroup(0, 3, context_), 2);
  EXPECT_EQ(MinValueGroup(0, 1, context_), 1);
  EXPECT_EQ(MinValueGroup(3, 3, context_), 3);
  for (int g = 0; g < 4; ++g) context_->breathGroups[g].value = 7;
  EXPECT_EQ(MinValueGroup(0, 3, context_), 3);
}

// Categories of the fixture.
constexpr int kA = 200, kB = 201, kC = 202, kD = 203, kE = 204;

TEST_F(F2sBreath, SegmentationTable) {
  struct Case {
    const char* name;
    bool setN;
    std::map<int, std::vector<int>> sets;
    std::vector<W> words;
    std::vector<Group> groups;
  };
  const std::vector<Case> cases = {
      {"one word: no boundary", false, {{413, {kA}}, {566, {kA}}}, {{"x", "pa", kA}}, {{0, 0, 0}}},
      {"no rule's pair", false, {}, {{"x", "pa", kA}, {"y", "pa", kB}, {"z", "pa", kA}}, {{0, 2, 0}}},
      // Rule 40 (413/566): a group end after the first word.
      {"rule 40 at the start", false, {{413, {kA}}, {566, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {"z", "pa", kB}}, {{0, 0, 41}, {1, 2, 0}}},
      // Rules 2 and 3 (54/273): before "ou" only in a question.
      {"rule 2 in a question", false, {{54, {kA}}, {273, {kB}}},
       {{"x", "pa", kA}, {"ou", "u", kB}, {"z", "pa", kA}, {"??", "", kC}}, {{0, 0, 3}, {1, 3, 0}}},
      {"rule 3 before a coordinator", false, {{54, {kA}}, {273, {kB}}},
       {{"x", "pa", kA}, {"ou", "u", kB}, {"z", "pa", kA}, {"..", "", kC}}, {{0, 3, 0}}},
      // Rule 3 at "et": stop, and the scan skips the next boundary.
      {"rule 3 skips after et", false, {{54, {kA, kD}}, {273, {kB, kD}}},
       {{"et", "e", kA}, {"x", "pa", kD}, {"y", "pa", kB}, {"..", "", kC}}, {{0, 3, 0}}},
      {"rule 3 without the skip", false, {{54, {kA, kD}}, {273, {kB, kD}}},
       {{"w", "e", kA}, {"x", "pa", kD}, {"y", "pa", kB}, {"..", "", kC}}, {{0, 0, 4}, {1, 1, 4}, {2, 3, 0}}},
      // Rule 0 (575/644 in set a, 821/890 in set n): before a comma two on.
      {"rule 0 in set a", false, {{575, {kA}}, {644, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {",,", "", kC}, {"z", "pa", kA}}, {{0, 0, 1}, {1, 3, 0}}},
      {"rule 0's set-a pair in set n", true, {{575, {kA}}, {644, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {",,", "", kC}, {"z", "pa", kA}}, {{0, 3, 0}}},
      {"rule 0 in set n", true, {{821, {kA}}, {890, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {",,", "", kC}, {"z", "pa", kA}}, {{0, 0, 1}, {1, 3, 0}}},
      // Rule 31 (554/475) before a "|" word: values 39, 32 or 31.
      {"rule 31 value 39", false, {{554, {kA}}, {475, {kB}}, {263, {kA}}},
       {{"x", "pa", kA}, {"y", "|", kB}, {"z", "pa", kC}, {"..", "", kC}}, {{0, 0, 39}, {1, 3, 0}}},
      {"rule 31 value 32", false, {{554, {kA}}, {475, {kB}}, {263, {kA, kC}}},
       {{"x", "pa", kA}, {"y", "|", kB}, {"z", "pa", kC}, {"..", "", kC}}, {{0, 0, 32}, {1, 3, 0}}},
      {"rule 31 value 31", false, {{554, {kA}}, {475, {kB}}},
       {{"x", "pa", kA}, {"y", "|", kB}, {"z", "pa", kC}, {"..", "", kC}}, {{0, 0, 31}, {1, 3, 0}}},
      // Rule 35 before any group is closed changes nothing.
      {"rule 35 with no closed group", false, {{221, {kA, kB}}, {565, {kA, kB}}, {265, {kA, kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {"z", "pa", kA}}, {{0, 2, 0}}},
      // Rule 25 (119/566) after a time noun, its literal /minyt{B0}/ in the
      // analysis's phonemes.
      {"rule 25 after minute", false, {{119, {kA}}, {566, {kB}}},
       {{"minute", "min{B5}t{B0}", kA}, {"y", "pa", kB}, {"z", "pa", kC}, {"..", "", 0}}, {{0, 0, 26}, {1, 3, 0}}},
      {"rule 25 after another noun", false, {{119, {kA}}, {566, {kB}}},
       {{"minyt", "minyt{B0}", kA}, {"y", "pa", kB}, {"z", "pa", kC}, {"..", "", 0}}, {{0, 3, 0}}},
      // Rule 16 (424/273) moves the index to word 3 without a group end:
      // the rules after it meet word 3 (rule 95, 623/638, ends there) and
      // boundary 2 is never tried.
      {"rule 16 moves the scan on", false,
       {{265, {kE}}, {424, {kA}}, {273, {kB}}, {137, {kD}}, {623, {kB, kC}}, {638, {kC, kD}}},
       {{"a", "pa", kE}, {"b", "pa", kA}, {"c", "pa", kB}, {"d", "pa", kC}, {"e", "pa", kD}, {"f", "pa", kC},
        {"..", "", 0}},
       {{0, 3, 96}, {4, 6, 0}}},
      // Rule 12 (583/648): "ou non" two words on, skipped; never in a
      // question.
      {"rule 12 in a statement", false, {{583, {kA}}, {648, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {"ou", "u", kC}, {"non", "n{B3}", kC}, {"..", "", kD}},
       {{0, 0, 13}, {1, 4, 0}}},
      {"rule 12 in a question", false, {{583, {kA}}, {648, {kB}}},
       {{"x", "pa", kA}, {"y", "pa", kB}, {"ou", "u", kC}, {"non", "n{B3}", kC}, {"??", "", kD}}, {{0, 4, 0}}},
      // Rule 43 (595/371): a stop, then rule 44's end with value 154; a
      // group end of its own has value 44.
      {"rule 43 stop then 44", false, {{595, {kA}}, {371, {kB}}, {571, {kD}}},
       {{"a", "pa", kC}, {"b", "pa", kC}, {"x", "pa", kA}, {"comme", "k{AD}m", kB}, {"z", "pa", kD}},
       {{0, 2, 154}, {3, 4, 0}}},
      {"rule 43 end then 44", false, {{595, {kA}}, {371, {kB}}, {571, {kD}}},
       {{"a", "pa", kC}, {"b", "pa", kC}, {"x", "pa", kA}, {"comme", "k{AD}m", kB}, {"z", "pa", kD},
        {"w", "pa", kC}},
       {{0, 2, 44}, {3, 5, 0}}},
      // Rule 121 (648/606) closes a group of value 122 that rule 55
      // (597/375) then replaces by its own end.
      {"rule 55 replaces a 122 end", false,
       {{255, {kE}}, {648, {kA}}, {270, {kA}}, {606, {kB}}, {597, {kB}}, {375, {kC}}, {604, {kD}}},
       {{"p", "pa", kE}, {"q", "pa", kA}, {"r", "pa", kB}, {"s", "pa", kC}, {"t", "pa", kD}, {"..", "", 0}},
       {{0, 2, 56}, {3, 5, 0}}},
      {"rule 121 alone", false, {{255, {kE}}, {648, {kA}}, {606, {kB}}},
       {{"p", "pa", kE}, {"q", "pa", kA}, {"r", "pa", kB}, {"s", "pa", kC}, {"..", "", 0}},
       {{0, 1, 122}, {2, 4, 0}}},
  };
  for (const Case& c : cases) {
    m_sets.assign(930 * 64, 0);
    for (const auto& [set, categories] : c.sets) {
      for (int k : categories) Set(set, {k});
    }
    Set(0, {});
    Typography(!c.setN);
    Sentence(c.words);
    EXPECT_EQ(Segment(), c.groups) << c.name;
  }
}

// Every rule at every boundary: condition sets drawn at random (all full,
// then half full) over random sentences; the groups always cover the
// sentence in order, whatever the rules move.
TEST_F(F2sBreath, RandomSetsAndSentencesGiveGroupsThatCoverTheSentence) {
  static const char* const kTexts[] = {"et", "ou", "donc", "comme", "m{88}me", "tout", "pas", "plus", "du", "??",
                                       ",,", "::", "en", "entre", "vite", "tant", "ici", "x"};
  static const char* const kLexes[] = {"", "pa", "|", "o", "u", "osi", "papapapapapa", "min{B5}t{B0}", "t{AB}lk",
                                       "{B7}ur", "mardi", "ki", "de"};
  std::mt19937 random(57);
  for (int round = 0; round < 300; ++round) {
    const bool full = round < 100;
    m_sets.assign(930 * 64, 0);
    for (size_t k = 0; k < m_sets.size(); ++k) m_sets[k] = full ? 0xFF : static_cast<uint8_t>(random());
    Set(0, {});
    Typography(round % 2 == 0);
    std::vector<W> words;
    const int n = 1 + static_cast<int>(random() % 40);
    for (int w = 0; w < n; ++w) {
      words.push_back(W{kTexts[random() % std::size(kTexts)], kLexes[random() % std::size(kLexes)],
                        static_cast<int>(random() % 260)});
    }
    Sentence(words);
    for (int w = 0; w < n; ++w) context_->words[w].flags = static_cast<uint16_t>(random() & 0xFF);
    const std::vector<Group> groups = Segment();
    ASSERT_FALSE(groups.empty());
    ASSERT_LT(context_->groupLast, F2S_WORDS);
    int next = 0;
    for (const Group& g : groups) {
      ASSERT_EQ(g.first, next) << "round " << round;
      ASSERT_LE(g.first, g.last) << "round " << round;
      next = g.last + 1;
    }
    ASSERT_EQ(next, n) << "round " << round;
  }
}

// Rule 95 (623/638) always ends a group with a pause (value 96); rule 112
// (601/602) always ends one with value 113, not a pause for the balancing.
TEST_F(F2sBreath, ShortStretchesRunOnAndLongOnesSplitAtTheirWeakestEnd) {
  Set(601, {kA});
  Set(602, {kB});
  // 6 words of 2 syllables: 12 in all, so the inner ends run on.
  Sentence({{"a", "papa", kA}, {"b", "papa", kB}, {"c", "papa", kA}, {"d", "papa", kB}, {"e", "papa", kA},
            {"f", "papa", kB}});
  EXPECT_EQ(Drive(), (std::vector<Group>{{0, 0, 213}, {1, 2, 213}, {3, 4, 213}, {5, 5, 0}}));
  // 4 syllables a word: 24 in all, split at the last of the weakest ends
  // (group 2), the 20 syllables before it run on.
  Sentence({{"a", "papapapa", kA}, {"b", "papapapa", kB}, {"c", "papapapa", kA}, {"d", "papapapa", kB},
            {"e", "papapapa", kA}, {"f", "papapapa", kB}});
  EXPECT_EQ(Drive(), (std::vector<Group>{{0, 0, 213}, {1, 2, 213}, {3, 4, 113}, {5, 5, 0}}));
}

TEST_F(F2sBreath, PauseGroupsAreLeftAsTheyAre) {
  Set(623, {kA});
  Set(638, {kB});
  Sentence({{"a", "papa", kA}, {"b", "papa", kB}, {"c", "papa", kA}, {"d", "papa", kB}});
  EXPECT_EQ(Drive(), (std::vector<Group>{{0, 0, 96}, {1, 2, 96}, {3, 3, 0}}));
  EXPECT_EQ(context_->syllableLimit, 20);
  EXPECT_EQ(context_->words[0].syllables, 2);
  // One group: nothing to balance.
  Sentence({{"a", "papa", kC}, {"b", "papa", kC}});
  EXPECT_EQ(Drive(), (std::vector<Group>{{0, 1, 0}}));
}

}  // namespace
}  // namespace kvx::test
