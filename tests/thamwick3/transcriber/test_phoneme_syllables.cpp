// Syllabification and stress of phoneme texts, and the built-in tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_tables.h"

namespace {

class Syllables : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(xsc_rule_context_tries(&m_context), 1); }
  void TearDown() override { xsc_rule_context_close(&m_context); }

  std::string syllabify(const std::string& text) { return phoneme_syllabify(&m_context, text); }
  std::string stress(const std::string& text, const char* tag = nullptr) { return phoneme_stress(&m_context, text, tag); }

  XscRuleContext m_context{};
};

TEST_F(Syllables, Boundaries) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"s t r ii t", "s t r ii t"},            // s t r is an onset
      {"a s t @", "a . s t @"},                // an onset cluster goes to the next syllable
      {"a m p l @", "a m . p l @"},            // the rest p l is an onset of two
      {"ai @", "ai @"},                        // a schwa after a vowel joins it
      {"ai @@", "ai . @@"},
      {"@ @", "@ . @"},                        // not after a vowel that begins with @
      {"l= @", "l= . @"},                      // nor after a syllabic consonant
      {"b a t", "b a t"},
      {"a b a", "a . b a"},                    // one consonant starts the syllable
      {"a n d ii", "a n . d ii"},              // two: split between them
      {"s i ng @", "s i . ng @"},
      {"a ng k @", "a ng . k @"},              // c: k = 2, ng is only refused second
      {"e k s t r @", "e k . s t r @"},
      {"i ng g l i sh", "i ng . g l i sh"},
      {"a y w b i", "a y w . b i"},            // lowest sonority starts the syllable
      {"a Q R X i", "a . Q R X i"},            // no sonority at all: boundary before the cluster
      {"a n + d ii", "a n + d ii"},            // a cluster with a boundary is kept
      {"a k s t s", "a k s t s"},              // final: a coda cluster
      {"a l m p s t", "a l . m p s t"},        // final, no coda: a boundary before m
      {"a k n l t", "a k . n . l t"},          // final: a boundary before l, m, n inside
      {"a r n l t", "a r n . l t"},            // unless second after an r
      {"k n l a", "k n . l a"},                // initial: a boundary after l, m, n inside
      {"m ei k | ", "m ei k | "},              // the trailing blank stays
      {"  b   a\tt\n", "b a t "},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(syllabify(c.in), c.out) << c.in;
}

// A text of one syllable per weight letter.
std::string text_of(const std::string& weights) {
  std::string text;
  for (char w : weights) {
    if (!text.empty()) text += " . ";
    text += w == 'H' ? "t ii" : w == 'L' ? "t i" : "t @";
  }
  return text;
}

TEST_F(Syllables, DefaultStress) {
  const struct {
    const char* weights;
    size_t stressed;
  } cases[] = {
      {"H", 0},    {"LL", 0},   {"L@", 0},  {"@L", 1},   {"@@", 1},   {"HL", 0},   {"LLL", 0},
      {"@HL", 1},  {"@LL", 1},  {"H@@L", 0}, {"L@@@", 0}, {"@@@", 2},  {"@@L@H", 2}, {"@H@@L", 1},
  };
  for (const auto& c : cases) {
    const std::string text = text_of(c.weights);
    ASSERT_EQ(phoneme_weight_pattern(&m_context, text), c.weights);
    // Mark the stressed syllable the way the rewrite does.
    std::string expected;
    const std::string w = c.weights;
    for (size_t s = 0; s < w.size(); ++s) {
      if (s > 0) expected += " . ";
      expected += w[s] == 'H' ? "t ii" : w[s] == 'L' ? "t i" : "t @";
      if (s == c.stressed && w[s] != '@') expected += " *";
    }
    EXPECT_EQ(stress(text), expected) << c.weights;
  }
}

TEST_F(Syllables, Weights) {
  const struct {
    const char* text;
    const char* weights;
  } cases[] = {
      {"t uu", "H"}, {"t i n", "H"}, {"t i", "L"}, {"t @", "@"}, {"t @ n", "H"}, {"n=", "@"},
      {"b ai", "H"}, {"a + b @ | k ii", "L@H"}, {". .", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(phoneme_weight_pattern(&m_context, c.text), c.weights) << c.text;
}

TEST_F(Syllables, StressByTag) {
  const struct {
    const char* text;
    const char* tag;
    const char* out;
  } cases[] = {
      {"r i . l ii s", "VBP", "r i . l ii * s"},                          // VBP LH: .*
      {"r i . l ii s", nullptr, "r i * . l ii s"},                        // default: the first
      {"r i . l ii s", "NN/VB", "r i * . l ii s"},                        // a tag list is not in the index
      {"r i . l ii s", "ZZZ", "r i * . l ii s"},
      {"s e v . ai n . t ii n", "CD", "s e ~ v . ai n . t ii * n"},       // CD HHH: ~.*
      {"k a * . t @ ~", nullptr, "k a * . t @"},                          // old marks go
      {"@ . t @", nullptr, "@ . t @"},                                    // a stressed schwa gets no mark
      {"dh @", "DT", "dh @"},                                             // DT @: unstressed
      {"m ei k | ", nullptr, "m ei * k | "},
      {". | ", nullptr, ". | "},                                          // no syllable: unchanged
      {"", nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stress(c.text, c.tag), c.out) << c.text << " " << (c.tag ? c.tag : "-");
}

TEST(StressTable, GivenRowsAndSortedIndex) {
  const StressTagRange* index = stress_tag_index();
  for (int i = 1; i < STRESS_TAG_COUNT; ++i) EXPECT_LT(std::strcmp(index[i - 1].tag, index[i].tag), 0) << i;
  EXPECT_STREQ(index[0].tag, "CC");
  EXPECT_STREQ(index[STRESS_TAG_COUNT - 1].tag, "WRB|VBZ");
  EXPECT_EQ(stress_find_tag("NN", index, STRESS_TAG_COUNT), 23);
  EXPECT_EQ(stress_find_tag("PRP$", index, STRESS_TAG_COUNT), 40);
  EXPECT_EQ(stress_find_tag("NN/VB", index, STRESS_TAG_COUNT), -1);
  EXPECT_EQ(stress_find_tag("", index, STRESS_TAG_COUNT), -1);
  // Ranges follow one another and cover every row.
  int next = 0;
  for (int i = 0; i < STRESS_TAG_COUNT; ++i) {
    EXPECT_EQ(index[i].first, next);
    EXPECT_LE(index[i].first, index[i].end);
    next = index[i].end;
  }
  EXPECT_EQ(next, stress_pattern_count());
  const struct {
    const char* tag;
    int syllables;
    const char* weights;
    const char* stresses;
  } given[] = {{"CD", 1, "H", "*"},     {"CD", 3, "HHH", "~.*"}, {"CD", 5, "L@HL@", "~..*."},
               {"DT", 1, "@", "."},     {"IN", 2, "@H", ".*"},   {"JJ", 4, "L@HH", "*.~."},
               {"VBP", 2, "LH", ".*"},  {"WRB", 3, "H@H", "*.~"}};
  const StressPattern* rows = stress_patterns();
  for (const auto& g : given) {
    const StressTagRange& range = index[stress_find_tag(g.tag, index, STRESS_TAG_COUNT)];
    const StressPattern* found = std::find_if(rows + range.first, rows + range.end, [&](const StressPattern& row) {
      return std::strcmp(row.weights, g.weights) == 0;
    });
    ASSERT_NE(found, rows + range.end) << g.tag << " " << g.weights;
    EXPECT_EQ(found->syllables, g.syllables);
    EXPECT_STREQ(found->stresses, g.stresses);
  }
  for (int r = 0; r < stress_pattern_count(); ++r) {
    EXPECT_EQ(std::strlen(rows[r].weights), static_cast<size_t>(rows[r].syllables));
    EXPECT_EQ(std::strlen(rows[r].stresses), static_cast<size_t>(rows[r].syllables));
  }
}

TEST(SyllablePhonemeTables, RowsAndNumbers) {
  const struct {
    const char* (*name)(int);
    int (*number)(int);
    int rows;
    const char* first;
    const char* last;
    int first_number;
  } tables[] = {{onset_name, onset_length, ONSET_CLUSTER_ROWS, "s k l", "z y", 3},
                {coda_name, coda_length, CODA_CLUSTER_ROWS, "k s t s", "zh d", 4},
                {vowel_name, vowel_weight, VOWEL_WEIGHT_ROWS, "@", "r=", 1},
                {consonant_name, consonant_sonority, CONSONANT_SONORITY_ROWS, "b", "zh", 2}};
  for (const auto& t : tables) {
    EXPECT_STREQ(t.name(0), t.first);
    EXPECT_STREQ(t.name(t.rows - 1), t.last);
    EXPECT_EQ(t.name(t.rows), nullptr);
    EXPECT_EQ(t.name(-1), nullptr);
    EXPECT_EQ(t.number(1), t.first_number);
    EXPECT_EQ(t.number(0), 0);
    EXPECT_EQ(t.number(t.rows + 1), 0);
    for (int n = 0; n < t.rows; ++n) EXPECT_NE(t.number(n + 1), 0) << t.first << " row " << n;
  }
  // The onset and coda numbers are the clusters' lengths.
  for (int n = 0; n < CODA_CLUSTER_ROWS; ++n) {
    const std::string text = coda_name(n);
    EXPECT_EQ(coda_length(n + 1), static_cast<int>(std::count(text.begin(), text.end(), ' ') + 1)) << text;
  }
  for (int n = 0; n < ONSET_CLUSTER_ROWS; ++n) {
    const std::string text = onset_name(n);
    EXPECT_EQ(onset_length(n + 1), static_cast<int>(std::count(text.begin(), text.end(), ' ') + 1)) << text;
  }
  XscRuleContext context{};
  ASSERT_EQ(xsc_rule_context_tries(&context), 1);
  EXPECT_EQ(trie_lookup("ai", context.vowels), 5);
  EXPECT_EQ(vowel_weight(trie_lookup("ai", context.vowels)), 4);
  EXPECT_EQ(consonant_sonority(trie_lookup("ng", context.consonants)), 3);
  EXPECT_EQ(trie_lookup("s t r", context.onsets), 8);
  xsc_rule_context_close(&context);
}

}  // namespace
