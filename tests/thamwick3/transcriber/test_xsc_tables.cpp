// The transcriber's four phoneme tables, row by row in their order with
// their numbers, and the tries over them: each row's text gives its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "thamwick3/common/trie.h"
#include "thamwick3/transcriber/phoneme_tables.h"
#include "thamwick3/transcriber/xscrules.h"

namespace {

// Rows separated by ",".
std::vector<std::string> rows(const std::string& list) {
  // Splits at commas and strips the blanks in front, so "s k l, s k r" gives "s k l" and "s k r".
  // An entry that is empty or all blanks would make substr throw, so the lists must not contain
  // one.
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string row; std::getline(in, row, ',');) out.push_back(row.substr(row.find_first_not_of(' ')));
  return out;
}

// Order matters, because a row's position is the place the trie must return. Three-phoneme rows
// come first, then those of two. The literals are joined by the compiler, so a line that continues
// must end in a comma.
const char* const kOnsets =
    "s k l, s k r, s k w, s k y, s p l, s p r, s p y, s t r, s t y, b l, b r, b y, d r, d w, d y, f l, f r, f y, "
    "g l, g r, g w, g y, h y, k l, k r, k w, k y, l y, m y, n y, p l, p r, p y, s f, s k, s l, s m, s n, s p, s t, "
    "s w, s y, sh r, t r, t w, t y, th r, th w, th y, v r, v y, z y";

// Same form as the onsets, from four phonemes down to two.
const char* const kCodas =
    "k s t s, k s th s, l f th s, l k t s, l p t s, m p s t, m p t s, ng k t s, r m th s, d s t, d th s, f t s, "
    "f th s, k s t, k s th, k t s, l b d, l b z, l ch t, l d z, l f s, l f t, l f th, l jh d, l k s, l k t, l m d, "
    "l m z, l n z, l p s, l p t, l s t, l sh t, l t s, l th s, l v d, l v z, m f s, m f t, m p s, m p t, m th s, "
    "n ch t, n d z, n jh d, n s t, n t s, n th s, n z d, ng k s, ng k t, ng s t, ng th s, p s t, p t s, p th s, "
    "r b d, r b z, r ch t, r d th, r d z, r f s, r f t, r f th, r g d, r g z, r jh d, r k s, r k t, r m d, r m f, "
    "r m p, r m th, r m z, r n ch, r n d, r n jh, r n s, r n t, r n th, r n z, r p s, r p t, r p th, r s k, r s p, "
    "r s t, r sh t, r t s, r t th, r th s, r th t, r v d, r v z, r z d, r zh d, s k s, s k t, s p s, s p t, s t s, "
    "t s t, t th s, b d, b z, ch t, d th, d z, dh d, dh z, f s, f t, f th, g d, g z, jh d, k s, k t, l b, l ch, "
    "l d, l f, l jh, l k, l m, l n, l p, l s, l sh, l t, l th, l v, l z, m d, m f, m p, m th, m z, n ch, n d, n jh, "
    "n s, n t, n th, n z, ng d, ng k, ng th, ng z, p s, p t, p th, r b, r ch, r d, r f, r g, r jh, r k, r m, r n, "
    "r p, r s, r sh, r t, r th, r v, r z, r zh, s k, s p, s t, sh t, t s, t th, th s, th t, v d, v z, z d, zh d";

// The meaning of number depends on the table: phoneme count for clusters, weight for vowels,
// sonority for consonants. The text is borrowed, not owned.
struct ClassRow {
  const char* text;
  int number;
};

// Weights run from 1 to 4, but the four rows ending in "=" have -1, so a weight cannot be taken as
// positive.
const ClassRow kVowels[] = {
    {"@", 1},  {"@@", 3}, {"a", 2},  {"aa", 3}, {"ai", 4},  {"au", 4}, {"e", 2},  {"e@", 4},  {"ei", 4},
    {"i", 2},  {"i@", 4}, {"ii", 3}, {"o", 2},  {"oi", 4},  {"oo", 3}, {"ou", 4}, {"u", 2},   {"u@", 4},
    {"uh", 2}, {"uu", 3}, {"ah", 3}, {"l=", -1}, {"m=", -1}, {"n=", -1}, {"r=", -1},
};

// Sonority runs from 1 to 5; w and y (4) rank below l and r (5).
const ClassRow kConsonants[] = {
    {"b", 2},  {"ch", 1}, {"d", 2},  {"dh", 2}, {"f", 1}, {"g", 2}, {"h", 1},  {"jh", 2},
    {"k", 1},  {"l", 5},  {"m", 3},  {"n", 3},  {"ng", 3}, {"p", 1}, {"r", 5},  {"s", 1},
    {"sh", 1}, {"t", 1},  {"th", 1}, {"v", 2},  {"w", 4}, {"y", 4}, {"z", 2},  {"zh", 2},
};

class PhonemeTables : public ::testing::Test {
 protected:
  // Builds the tries over the four tables. If this assertion fails, GoogleTest skips the test body
  // but still runs TearDown.
  void SetUp() override { ASSERT_EQ(xsc_rule_context_tries(&context), 1); }
  void TearDown() override { xsc_rule_context_close(&context); }

  // Checks a table against its rows: texts in order, the number of each
  // row's place, the trie's place for each text, nothing past the end.
  void check(const char* (*name)(int), int (*number)(int), const Trie* trie, const std::vector<ClassRow>& expected) {
    // Names are indexed from 0, while numbers and trie places count from 1, because a lookup
    // returns 0 for "not found". For the first onset, "s k l", name(0) gives the text, number(1)
    // gives 3 and the lookup gives 1.
    for (size_t n = 0; n < expected.size(); ++n) {
      const int place = static_cast<int>(n) + 1;
      // Stops here if the table is shorter than the list, before a null name is compared.
      ASSERT_NE(name(static_cast<int>(n)), nullptr) << n;
      EXPECT_STREQ(name(static_cast<int>(n)), expected[n].text) << n;
      EXPECT_EQ(number(place), expected[n].number) << expected[n].text;
      EXPECT_EQ(trie_lookup(expected[n].text, trie), place) << expected[n].text;
    }
    // A null name must follow the last expected row, so an extra row in the table is noticed too.
    EXPECT_EQ(name(static_cast<int>(expected.size())), nullptr);
  }

  // Cluster rows: the number is the count of phonemes.
  static std::vector<ClassRow> clusters(const char* list, std::vector<std::string>* texts) {
    *texts = rows(list);
    // The rows point into the strings of *texts, so the caller must keep that vector alive and
    // unchanged while it uses the result.
    std::vector<ClassRow> out;
    for (const std::string& t : *texts) {
      // Phonemes are separated by single blanks: "s k l" has two blanks and therefore length 3.
      out.push_back({t.c_str(), static_cast<int>(std::count(t.begin(), t.end(), ' ')) + 1});
    }
    return out;
  }

  // Zeroed at the start, so closing after a failed build does not meet indeterminate pointers.
  XscRuleContext context{};
};

TEST_F(PhonemeTables, OnsetsRowByRow) {
  std::vector<std::string> texts;
  const auto expected = clusters(kOnsets, &texts);
  // Checks the list itself first: a lost comma would merge two rows and shift the place of those
  // behind them.
  ASSERT_EQ(expected.size(), 52u);
  ASSERT_EQ(ONSET_CLUSTER_ROWS, 52);
  check(onset_name, onset_length, context.onsets, expected);
}

TEST_F(PhonemeTables, CodasRowByRow) {
  std::vector<std::string> texts;
  const auto expected = clusters(kCodas, &texts);
  ASSERT_EQ(expected.size(), 181u);
  ASSERT_EQ(CODA_CLUSTER_ROWS, 181);
  check(coda_name, coda_length, context.codas, expected);
}

TEST_F(PhonemeTables, VowelsAndConsonantsWithTheirClasses) {
  ASSERT_EQ(VOWEL_WEIGHT_ROWS, 25);
  ASSERT_EQ(CONSONANT_SONORITY_ROWS, 24);
  check(vowel_name, vowel_weight, context.vowels, std::vector<ClassRow>(std::begin(kVowels), std::end(kVowels)));
  check(consonant_name, consonant_sonority, context.consonants,
        std::vector<ClassRow>(std::begin(kConsonants), std::end(kConsonants)));
}

TEST_F(PhonemeTables, TextsOutsideTheTablesAreNotFound) {
  // "s" begins many rows without being one, and "s k l s" runs on past the end of a row; neither
  // may count as a match.
  for (const char* text : {"", "s", "x", "s k l s", "k s t s s"}) EXPECT_EQ(trie_lookup(text, context.onsets), 0) << text;
  // "l" is the start of the row "l=", and "@@@" goes one character beyond "@@".
  for (const char* text : {"q", "@@@", "l"}) EXPECT_EQ(trie_lookup(text, context.vowels), 0) << text;
  EXPECT_EQ(trie_lookup("@", context.consonants), 0);
}

}  // namespace
