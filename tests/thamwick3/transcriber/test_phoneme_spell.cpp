// Spelling of tokens: numbers, symbols, letter names and letter runs.
#include <climits>
#include <cstring>

#include "tests/thamwick3/transcriber/rules_fixture.h"
#include "tests/bench/temp_dir.h"

namespace {

using xsctest::RuleFileDraft;

// Rules that read every letter as the phoneme of its own name (a -> "a ").
RuleFileDraft letter_rules() {
  RuleFileDraft s;
  s.correspondences = {{" ", ""}, {" ", "| "}, {"'", ""}, {"-", "+ "}};
  s.rules = {{{}, {}, 0}, {{}, {}, 0}, {{}, {}, 0}};
  // Each entry is a correspondence number, counted from 1, and a half-open range of rules.
  // Correspondence 1, the silent blank, has no entry here, so table 0 starts at 2, the blank that
  // gives the closing bar, and goes on with the apostrophe and the hyphen.
  s.tables[0] = {{2, 0, 1}, {3, 1, 2}, {4, 2, 3}};
  for (char c = 'a'; c <= 'z'; ++c) {
    s.correspondences.push_back({std::string(1, c), std::string(1, c) + " "});
    // Taken before the push, so it is the index of the rule about to be added, while the
    // correspondence number below is the size after its push. For a that gives {5, 3, 4}.
    const int rule = static_cast<int>(s.rules.size());
    s.rules.push_back({{}, {}, 1});
    s.tables[xsctest::table_of(c)] = {{static_cast<int>(s.correspondences.size()), rule, rule + 1}};
  }
  return s;
}

constexpr int kBritish = 826;
constexpr int kAmerican = 850;

class Spelling : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_engine.load(m_dir.write("letters", letter_rules().text()))) << m_engine.messages(); }

  // Declared before the engine, so it is destroyed after it and the rule file's folder outlives
  // the engine that loaded from it.
  kvx::test::TempDir m_dir;
  xsctest::RuleEngine m_engine;
};

// The expected text shows which path a token took: the rules turn a into "a", its letter name is
// "ei". So "ab" gives "a * b" as a word but "* ei | b * ii" when spelled. The bar after the last
// word is dropped, unlike in the direct calls further down.
TEST_F(Spelling, Tokens) {
  const struct {
    const char* token;
    const char* comment;
    int country;
    const char* out;
  } cases[] = {
      {"42", nullptr, kBritish, "f * oo . t ii | t * uu"},              // a two-digit number
      {"42", nullptr, kAmerican, "f * oo r . t ii | t * uu"},
      {"13", nullptr, kAmerican, "th @@ . t * ii n"},
      {"042", nullptr, kBritish, "z * i@ . r ou | f * oo r | t * uu"},  // digit by digit
      {"123", nullptr, kBritish, "w * uh n | t * uu | th r * ii"},
      {"7", nullptr, kBritish, "s * e . v n"},
      {"B52", "_ALPHANUM_", kBritish, "b * ii | f * i f . t ii | t * uu"},
      {"a", nullptr, kBritish, "* ei"},                                  // one letter: its name
      {"Z", nullptr, kAmerican, "z * ii"},
      {"Z", nullptr, kBritish, "z * e d"},
      {"U.S.", "_INITIALS_", kBritish, "y * uu | * e s"},               // dots passed over
      {"RR", "_UC_", kAmerican, "* aa | * aa"},
      {"ab", "_CONSONANTS_", kBritish, "* ei | b * ii"},
      {"ab", "_WORD_", kBritish, "a * b"},                              // other comments: the rules
      {"Ab'c", nullptr, kBritish, "a * b c"},
      {"a b", nullptr, kBritish, "* ei | b * ii"},                      // blanks are skipped
      {"$", nullptr, kBritish, "d * o . l @ r"},
      {"$", nullptr, kAmerican, "d * o . l @@"},
      {"\t\n ", nullptr, kBritish, ""},
      {"\xe9", nullptr, kBritish, "* ai"},                              // the low 7 bits: i
      {"\x01", nullptr, kAmerican, "s t ~ aa t | @ v | h * e d . @@"},
      {"x1", nullptr, kBritish, "* e k s | w * uh n"},
      {"", nullptr, kBritish, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m_engine.spell(c.token, c.comment, c.country), c.out) << c.token << " " << c.country;
  }
}

TEST_F(Spelling, LongRunsGoToTheMatcherInChunks) {
  // With a blank on either side, 126 letters make a text of 128 characters.
  const std::string chunk(126, 'b');
  const std::string whole = m_engine.transcribe(" " + chunk + " ");
  // Makes sure that cutting three characters below removes exactly the closing " | ".
  ASSERT_EQ(whole.substr(whole.size() - 4), "b | ");
  EXPECT_EQ(m_engine.spell(chunk + "b"), whole + "b * ii");                       // the 127th letter is spelled
  EXPECT_EQ(m_engine.spell(chunk), whole.substr(0, whole.size() - 3));           // exactly one chunk
  // Two letters left over are again a run for the matcher, not a name as the single one above.
  EXPECT_EQ(m_engine.spell(chunk + "bb"), whole + m_engine.transcribe(" bb ").substr(0, 3));
}

TEST_F(Spelling, OutputStaysWithinItsEnd) {
  char out[32];
  // The filler shows any write past the terminator, which itself lands on out_end. A buffer
  // therefore needs one byte beyond the end it passes.
  std::memset(out, 'x', sizeof out);
  // Cut: the end reaches out_end and the final " | " is kept cut as it is.
  char* end = exsc_spell_token(m_engine.engine(), m_engine.context(), "42", nullptr, nullptr, kBritish, out, out + 6);
  EXPECT_EQ(end, out + 6);
  EXPECT_STREQ(out, "f * oo");
  EXPECT_EQ(out[7], 'x');
  // Refilled because the first call left an o at index 5, where the check below expects filler.
  std::memset(out, 'x', sizeof out);
  end = exsc_spell_token(m_engine.engine(), m_engine.context(), "hello", nullptr, nullptr, kBritish, out, out + 4);
  EXPECT_EQ(end, out + 4);
  EXPECT_EQ(out[4], '\0');
  EXPECT_EQ(out[5], 'x');
  // With no room at all the text is empty but still terminated.
  EXPECT_EQ(exsc_spell_token(m_engine.engine(), m_engine.context(), "7", nullptr, nullptr, kBritish, out, out), out);
  EXPECT_EQ(out[0], '\0');
}

TEST(SpellNumber, Words) {
  // The "and" comes before a rest below 100: 1000050 has it after the million, 1000100 does not,
  // as its rest is a hundred of its own.
  const struct {
    long value;
    int country;
    const char* out;
  } cases[] = {
      {0, kBritish, "z * i@ . r ou | "},
      {0, kAmerican, "z * i . r ou | "},
      {20, kBritish, "t w * e n . t ii | "},
      {-5, kBritish, "m * ai . n @ s | f * ai v | "},
      {100, kBritish, "w * uh n | h ~ uh n . d r @ d | "},
      {110, kBritish, "w * uh n | h ~ uh n . d r @ d | @ n d | t * e n | "},
      {2014, kBritish, "t * uu | th ~ au . z n d | @ n d | f oo . t * ii n | "},
      {2014, kAmerican, "t * uu | th ~ au . z n d | @ n d | f oo r . t * ii n | "},
      {1000100, kBritish, "w * uh n | m ~ i . l i@ n | w * uh n | h ~ uh n . d r @ d | "},
      {1000050, kBritish, "w * uh n | m ~ i . l i@ n | @ n d | f * i f . t ii | "},
      {3000000, kAmerican, "th r * ii | m ~ i . l y @ n | "},
  };
  for (const auto& c : cases) {
    char out[512];
    phoneme_spell_number(c.value, c.country, out, out + sizeof out - 1);
    EXPECT_STREQ(out, c.out) << c.value;
  }
  char out[1024];
  // Written as a difference because 2147483648 does not fit a 32-bit long, and the minus sign
  // would apply only after the literal.
  const char* end = phoneme_spell_number(-2147483647L - 1, kBritish, out, out + sizeof out - 1);
  EXPECT_EQ(std::string(out).rfind("m * ai . n @ s | ", 0), 0u);
  // The last nine characters are the final word, the 8 of ...648.
  EXPECT_EQ(std::string(end - 9), "* ei t | ");
  // The most negative value, whose magnitude no long holds (...808).
  end = phoneme_spell_number(LONG_MIN, kBritish, out, out + sizeof out - 1);
  EXPECT_EQ(std::string(out).rfind("m * ai . n @ s | ", 0), 0u);
  EXPECT_EQ(std::string(end - 9), "* ei t | ");
}

TEST(SpellChar, EveryNameEndsAWord) {
  // An int counter, since an unsigned char would wrap to 0 before reaching 256.
  for (int c = 0; c < 256; ++c) {
    for (int country : {kBritish, kAmerican}) {
      char out[128];
      char* end = phoneme_spell_char(static_cast<unsigned char>(c), country, out, out + sizeof out - 1);
      // Must stay fatal: with a shorter text, end - 3 would point before the buffer.
      ASSERT_GT(end - out, 3) << c;
      EXPECT_STREQ(end - 3, " | ") << c;
    }
  }
  char a[64];
  char upper[64];
  phoneme_spell_char('q', kBritish, a, a + 63);
  phoneme_spell_char('Q', kBritish, upper, upper + 63);
  EXPECT_STREQ(a, upper);
  phoneme_spell_char('}', kBritish, a, a + 63);
  EXPECT_STREQ(a, "r * ai t | b r ~ ei s | ");
  phoneme_spell_char(127, kBritish, a, a + 63);
  EXPECT_STREQ(a, "d i . l * ii t | ");
  phoneme_spell_char('^', kAmerican, a, a + 63);
  EXPECT_STREQ(a, "k * a . r @ t | ");
}

}  // namespace
