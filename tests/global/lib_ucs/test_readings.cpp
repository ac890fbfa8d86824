// Reading helpers: spelling through names tables under the reading bound,
// numbers by reading mode, mixed tokens and web-address prefixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"

namespace {

// One name per character of a set: "<c> " for the character c, so that a
// spelled text is easy to read back.
class Names {
 public:
  // The pointers are collected in a second loop, once m_names has its final size. Growing the
  // vector moves the strings, and a short string stores its characters inside itself, so a pointer
  // taken earlier could dangle.
  explicit Names(const char* set) {
    for (const char* c = set; *c != '\0'; ++c) m_names.push_back(std::string("<") + *c + "> ");
    for (const std::string& name : m_names) m_pointers.push_back(name.c_str());
  }
  const char* const* get() const { return m_pointers.data(); }

 private:
  std::vector<std::string> m_names;
  // Points into the strings of m_names, so a copied object would still refer to the names of its
  // source.
  std::vector<const char*> m_pointers;
};

// Names are found by position, so this one table serves capitals too: B has the same place in the
// upper set as b in the lower one and is read as "<b> ".
const Names kLetters(ucs_charsets[UCS_LOWER]);
const Names kSymbols(ucs_charsets[UCS_SYMBOLS]);
const Names kDigits("0123456789");

// Log of the reader calls, one letter each: N number, O ordinal, W word. It is shared by the
// tests, so a test that compares it has to clear it first.
std::string g_calls;

int append(char* output, size_t cap, const std::string& text) {
  // The strict comparison leaves room for the terminator.
  if (std::strlen(output) + text.size() < cap) std::strcat(output, text.c_str());
  return 1;
}
// Adds no space after the digits, unlike word_reader. The space in expected texts such as "#12 "
// therefore comes from the code under test.
int number_reader(char* output, size_t cap, const char* digits, int, int, const char*, const char*) {
  g_calls += "N";
  return append(output, cap, std::string("#") + digits);
}
int ordinal_reader(char* output, size_t cap, const char* digits, const char* const*, int, int) {
  g_calls += "O";
  return append(output, cap, std::string("#") + digits + "th");
}
int word_reader(char* output, size_t cap, const char* word) {
  g_calls += "W";
  return append(output, cap, std::string("{") + word + "} ");
}

TEST(Spelling, TakesNamesByPositionInTheSet) {
  char output[128] = "";
  // The hyphen is in neither letter set and is skipped without a name, so three characters give a
  // count of 2.
  EXPECT_EQ(ucs_spell(output, sizeof output, "aB-", kLetters.get(), ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER]),
            2);
  EXPECT_STREQ(output, "<a> <b> ");
  // The spelling functions append to what is there, so the text is emptied before the next call.
  output[0] = '\0';
  EXPECT_EQ(ucs_spell_set(output, sizeof output, "a+b@", kSymbols.get(), ucs_charsets[UCS_SYMBOLS]), 2);
  EXPECT_STREQ(output, "<+> <@> ");
  output[0] = '\0';
  EXPECT_EQ(ucs_spell_mixed(output, sizeof output, "%2F", kLetters.get(), ucs_charsets[UCS_UPPER],
                            ucs_charsets[UCS_LOWER], kSymbols.get(), ucs_charsets[UCS_SYMBOLS], kDigits.get()),
            3);
  EXPECT_STREQ(output, "<%> <2> <f> ");
  output[0] = '\0';
  EXPECT_EQ(ucs_append_digit_names(output, sizeof output, "1a2", kDigits.get()), 2);
  EXPECT_STREQ(output, "<1> <2> ");
  output[0] = '\0';
  EXPECT_EQ(ucs_append_char_name(output, sizeof output, '*', kSymbols.get(), ucs_charsets[UCS_SYMBOLS]), 1);
  EXPECT_EQ(ucs_append_math_name(output, sizeof output, 'x', kSymbols.get(), ucs_charsets[UCS_MATH]), 0);
  // The terminator must not pass for a member of the set, although a plain strchr would find it at
  // the end of the set string.
  EXPECT_EQ(ucs_append_char_name(output, sizeof output, '\0', kSymbols.get(), ucs_charsets[UCS_SYMBOLS]), 0);
  EXPECT_STREQ(output, "<*> ");
}

TEST(Spelling, AppendCharNameStaysInsideTheCapacity) {
  char output[8] = "ab";
  // "ab" and the four characters of "<*> " need 7 bytes with the terminator. A capacity of 6
  // refuses the whole name and leaves the text as it was; 7 is just enough.
  EXPECT_EQ(ucs_append_char_name(output, 6, '*', kSymbols.get(), ucs_charsets[UCS_SYMBOLS]), 0);
  EXPECT_STREQ(output, "ab");
  EXPECT_EQ(ucs_append_char_name(output, 7, '*', kSymbols.get(), ucs_charsets[UCS_SYMBOLS]), 1);
}

// Names of 100 characters for a to k, of 2 for l: ten long names reach 1000
// characters, the eleventh would cross the bound, and the short name after
// it is skipped as well.
TEST(ReadingBound, SkipsTheNameThatCrossesItAndEveryLaterOne) {
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'k'; ++c) names.push_back(std::string(99, c) + " ");
  names.push_back("l ");
  std::vector<const char*> pointers;
  for (const std::string& name : names) pointers.push_back(name.c_str());
  std::vector<char> output(4096, '\0');
  EXPECT_EQ(ucs_spell_set(output.data(), output.size(), "abcdefghijkl", pointers.data(), "abcdefghijkl"), 10);
  EXPECT_EQ(std::strlen(output.data()), 1000u);
  // The last character is the space that ends the tenth name, so that name was written whole and
  // not cut.
  EXPECT_EQ(output[999], ' ');
  // A new reading starts its own count: the short name fits again.
  EXPECT_EQ(ucs_spell_set(output.data(), output.size(), "l", pointers.data(), "abcdefghijkl"), 1);
  EXPECT_EQ(std::strlen(output.data()), 1002u);
  // The bound counts what the output already holds.
  EXPECT_EQ(ucs_spell_set(output.data(), output.size(), "al", pointers.data(), "abcdefghijkl"), 0);
  EXPECT_EQ(std::strlen(output.data()), 1002u);
}

TEST(ReadingBound, ACapacityBelowTheBoundLimitsToo) {
  char output[8] = "";
  // The first name takes 4 characters plus the terminator. The second would need 9 bytes in all,
  // one more than the array has.
  EXPECT_EQ(ucs_spell(output, sizeof output, "abc", kLetters.get(), ucs_charsets[UCS_UPPER], ucs_charsets[UCS_LOWER]),
            1);
  EXPECT_STREQ(output, "<a> ");
}

TEST(AppendNth, TakesTheEntryOfTheLeadingNumber) {
  const char* const months[] = {"january ", "february ", "march "};
  char output[64] = "";
  EXPECT_EQ(ucs_append_nth(output, sizeof output, "2nd", months, 3), 1);
  EXPECT_STREQ(output, "february ");
  // Covers both sides of the valid range 1 to 3, texts without a leading number, a negative
  // number, and one too large for a 32-bit int. Each must return 0 and leave the output alone.
  for (const char* outside : {"0", "4", "", "x", "-1", "99999999999"}) {
    EXPECT_EQ(ucs_append_nth(output, sizeof output, outside, months, 3), 0) << outside;
  }
  EXPECT_STREQ(output, "february ");
}

TEST(ReadNumberMode, FollowsNumberLevelAndFormat) {
  struct ModeCase {
    int level;
    const char* format;
    const char* output;
    const char* calls;
  };
  // The format decides only at level 3 here: "dig" spells the digits, "ord" calls the ordinal
  // reader, and an empty format reads a plain number. At level 2 "dig" has no effect, nor has
  // "ord" at level 4.
  const ModeCase cases[] = {
      {2, "dig", "#12 ", "N"}, {3, "dig", "<1> <2> ", ""}, {3, "ord", "#12th ", "O"},
      {4, "ord", "#12 ", "N"}, {3, "", "#12 ", "N"},
  };
  for (const ModeCase& c : cases) {
    PpxReadingMode mode = ppx_default_reading_mode;
    mode.level[PPX_N] = c.level;
    std::strcpy(mode.number_format, c.format);
    char output[64] = "";
    g_calls.clear();
    // An empty call log means that the digits were spelled, which gives two names for "12".
    // Otherwise one reader was called and its count of 1 is returned.
    EXPECT_EQ(ucs_read_number_mode(output, sizeof output, "12", nullptr, 0, 0, "", "", mode, number_reader,
                                   ordinal_reader, kLetters.get(), kSymbols.get(), kDigits.get()),
              c.calls[0] ? 1 : 2);
    EXPECT_STREQ(output, c.output) << c.level << c.format;
    EXPECT_EQ(g_calls, c.calls);
  }
}

TEST(ReadAlnumRuns, ReadsDigitAndLetterRuns) {
  char output[64] = "";
  char buffer[16];
  g_calls.clear();
  // The hyphen belongs to no run: it separates 4 from b and is not read, which leaves five runs.
  EXPECT_EQ(ucs_read_alnum_runs(output, sizeof output, buffer, sizeof buffer, "A4-b5x", ucs_charsets[UCS_LETTERS],
                                number_reader, word_reader),
            5);
  EXPECT_STREQ(output, "{A} #4 {b} #5 {x} ");
  EXPECT_EQ(g_calls, "WNWNW");
}

struct TokenCase {
  const char* token;
  const char* output;
  const char* calls;
};

std::ostream& operator<<(std::ostream& os, const TokenCase& c) { return os << '"' << c.token << '"'; }

// Pairs of a word and its reading, closed by an empty string. The count of 5 passed to
// ucs_read_token includes that closing entry and must change with the array.
const char* const kKnownWords[] = {"CNRS", "C N R S ", "gmbh", "G M B H ", ""};

class ReadToken : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ReadToken, ReadsRunByRun) {
  char output[256] = "";
  g_calls.clear();
  const char* const* letters = kLetters.get();
  ucs_read_token(output, sizeof output, GetParam().token, ppx_default_reading_mode, letters, ucs_charsets[UCS_UPPER],
                 ucs_charsets[UCS_LOWER], ucs_charsets[UCS_CONSONANTS], ucs_charsets[UCS_VOWELS], kSymbols.get(),
                 ucs_charsets[UCS_SYMBOLS], kDigits.get(), number_reader, ordinal_reader, word_reader, kKnownWords, 5,
                 "at ");
  EXPECT_STREQ(output, GetParam().output);
  EXPECT_EQ(g_calls, GetParam().calls);
}

// An empty call string means that the token was spelled without any reader, as for "bcd" or "Ab".
// In "a@b" the sign is read with the "at " passed in, but in "a@@" both signs get their symbol
// name. Digits after a percent sign are named one by one, so "x%20y" never reaches the number
// reader. The control character \x01 has no name and is left out.
INSTANTIATE_TEST_SUITE_P(Tokens, ReadToken,
                         ::testing::Values(TokenCase{"abc12", "{abc} #12 ", "WN"},
                                           TokenCase{"Mlada", "<m> {lada} ", "W"},
                                           TokenCase{"Dvorak", "{Dvorak} ", "W"}, TokenCase{"XMAS", "{XMAS} ", "W"},
                                           TokenCase{"bcd", "<b> <c> <d> ", ""}, TokenCase{"Ab", "<a> <b> ", ""},
                                           TokenCase{"a@b", "<a> at <b> ", ""}, TokenCase{"a@@", "<a> <@> <@> ", ""},
                                           TokenCase{"x%20y", "<x> <%> <2> <0> <y> ", ""},
                                           TokenCase{"%41%42", "<%> <4> <1> <%> <4> <2> ", ""},
                                           TokenCase{"CNRS-gmbh", "C N R S <-> G M B H ", ""},
                                           TokenCase{"a\x01"
                                                     "b",
                                                     "<a> <b> ", ""}));

TEST(ConsonantPairs, HoldsTheSortedPairsWithoutTheExcludedOnes) {
  // These 20 consonants form 400 pairs; without the 82 excluded ones, 318 remain. The letters are
  // in alphabetical order, so the loops below produce the pairs already sorted.
  const std::string consonants = "bcdfghjklmnpqrstvwxz";
  const std::string excluded =
      "bh bj bl br ch cl cn cr cs cz dh dj dn dr dw fj fl fn fr gd gh gl gn gr gw gz kh kl km kn kr ks kv kw lh lj "
      "ll lv lw mc mn pf ph pl pn pr ps pt qh rh rw sb sc sf sh sk sl sm sn sp sq sr st sv sw sz tb tc th tl tm tr "
      "ts tw tz vl vr wh wr zh zl zw";
  // The count includes the closing empty string at index 318. A wrong count stops the test here,
  // before the array is read by fixed indexes.
  ASSERT_EQ(ucs_consonant_pair_count, 319);
  EXPECT_STREQ(ucs_consonant_pairs[318], "");
  std::vector<std::string> expected;
  for (char a : consonants) {
    for (char b : consonants) {
      const std::string pair{a, b};
      // A pair holds no space, so the search cannot match across two neighbouring entries of the
      // list.
      if (excluded.find(pair) == std::string::npos) expected.push_back(pair);
    }
  }
  ASSERT_EQ(expected.size(), 318u);
  for (int i = 0; i < 318; ++i) EXPECT_EQ(ucs_consonant_pairs[i], expected[i]);
  EXPECT_EQ(ucs_consonant_pair_exception_count, 17);
  // Compares by strcmp because the default order would compare the addresses of the strings. The
  // range covers the first 16 of the 17 entries.
  EXPECT_TRUE(std::is_sorted(ucs_consonant_pair_exceptions, ucs_consonant_pair_exceptions + 16,
                             [](const char* a, const char* b) { return std::strcmp(a, b) < 0; }));
}

struct UrlCase {
  const char* token;
  const char* rest;
  const char* output;
  int words;
};

class ExpandUrlPrefix : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ExpandUrlPrefix, RemovesOnlyAWholePrefix) {
  std::vector<std::string> readings;
  // Each reading carries its own index, so the output shows which prefix was matched. The pointers
  // are again taken only after the strings are in place.
  for (int i = 0; i < UCS_URL_PREFIX_COUNT; ++i) readings.push_back("r" + std::to_string(i) + " ");
  std::vector<const char*> pointers;
  for (const std::string& r : readings) pointers.push_back(r.c_str());
  char token[32];
  // The prefix is removed from the token itself, so the token is copied to a writable array first.
  std::strcpy(token, GetParam().token);
  char output[64] = "";
  EXPECT_EQ(ucs_expand_url_prefix(output, sizeof output, token, pointers.data()), GetParam().words);
  EXPECT_STREQ(token, GetParam().rest);
  EXPECT_STREQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(Tokens, ExpandUrlPrefix,
                         ::testing::Values(UrlCase{"ftp", "ftp", "", 0}, UrlCase{"ftp:/", "ftp:/", "", 0},
                                           UrlCase{"ftp://x", "x", "r1 ", 1}, UrlCase{"ftp://ftp.x", "x", "r0 ", 1},
                                           UrlCase{"http://www.a.b", "a.b", "r3 ", 1},
                                           UrlCase{"\\\\host", "host", "r18 ", 1}, UrlCase{"", "", "", 0}));

}  // namespace
