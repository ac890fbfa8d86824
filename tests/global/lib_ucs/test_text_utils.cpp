// Tokenising, digits and numbers, roman numerals, table searches and case.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_roman.h"
#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

// A copying function's result: the buffer and the returned count.
struct CopyCase {
  const char* name;
  // Every function under test takes its arguments in the order output, capacity, source, so one
  // pointer type covers them all.
  size_t (*copy)(char*, size_t, const char*);
  const char* text;
  // What must stand in the buffer afterwards, without the skipped blanks or letters around it.
  const char* copied;
  // Not the same measure for every function: most count the source characters passed over, but for
  // "a b \t " copy_trim returns 3, the length of the copy, where the source has 6 characters.
  size_t returned;
};

std::ostream& operator<<(std::ostream& os, const CopyCase& c) { return os << c.name << "(\"" << c.text << "\")"; }

class CopyFunction : public ::testing::TestWithParam<CopyCase> {};

// The same two checks run for each function and text pair: the count returned, then the text left
// in the buffer.
TEST_P(CopyFunction, CopiesAndCounts) {
  const CopyCase& c = GetParam();
  // The buffer starts with text in it, so a function that finds nothing must still write a
  // terminator; otherwise "junk" would survive and the cases that expect "" would fail.
  char buffer[32] = "junk";
  EXPECT_EQ(c.copy(buffer, sizeof buffer, c.text), c.returned);
  EXPECT_STREQ(buffer, c.copied);
}

// The counts show where the next call would resume. For "  [a b] c" next_token passes 2 blanks,
// the 5 characters of the bracket group and 1 blank, giving 8; an unclosed "{x y" runs to the end
// of the text. first_digits on "ab12cd34" goes on to the next digit and returns 6, whereas
// digit_run on "ab12cd" stops right behind its run and returns 4.
INSTANTIATE_TEST_SUITE_P(Tokens, CopyFunction,
                         ::testing::Values(CopyCase{"next_token", ucs_next_token, "  [a b] c", "[a b]", 8},
                                           CopyCase{"next_token", ucs_next_token, "{x y", "{x y", 4},
                                           CopyCase{"next_token", ucs_next_token, "\tab \r\ncd", "ab", 6},
                                           CopyCase{"next_token", ucs_next_token, "", "", 0},
                                           CopyCase{"first_word", ucs_first_word, "", "", 0},
                                           CopyCase{"first_word", ucs_first_word, "   ", "", 3},
                                           CopyCase{"first_word", ucs_first_word, " [hi] there", "[hi]", 6},
                                           CopyCase{"copy_trim", ucs_copy_trim, "a b \t ", "a b", 3},
                                           CopyCase{"first_digits", ucs_first_digits, "ab12cd34", "12", 6},
                                           CopyCase{"first_digits", ucs_first_digits, "12", "12", 2},
                                           CopyCase{"digit_run", ucs_digit_run, "ab12cd", "12", 4},
                                           CopyCase{"digit_run", ucs_digit_run, "abc", "", 3},
                                           CopyCase{"nondigit_run", ucs_nondigit_run, "12ab34", "ab", 4}));

// The capacity limits only the copy: 3 letters and the terminator fill the 4 bytes, but the count
// is still 7, the 6 letters and the blank, so a caller stepping by it lands on "gh" and not inside
// the cut word.
TEST(Tokenising, CutsCopiesToTheCapacity) {
  char buffer[4];
  EXPECT_EQ(ucs_next_token(buffer, sizeof buffer, "abcdef gh"), 7u);
  EXPECT_STREQ(buffer, "abc");
}

// The three counters differ. ucs_count_words leaves out bracketed groups, so only a and d count.
// ucs_word_count takes a leading blank as a separator, so " a b" gives 3. ucs_extra_words counts
// the words after the first, and double or trailing blanks add nothing.
TEST(Tokenising, CountsWords) {
  EXPECT_EQ(ucs_count_words("a [b c] d {e}"), 2);
  EXPECT_EQ(ucs_count_words(""), 0);
  EXPECT_EQ(ucs_word_count("a b"), 2);
  EXPECT_EQ(ucs_word_count(" a b"), 3);
  EXPECT_EQ(ucs_extra_words("a"), 0);
  EXPECT_EQ(ucs_extra_words("a b  c "), 2);
}

// The word form drops the blanks at the end of "world  " and joins with a single one, giving 5 + 1
// + 5 = 11. The plain form adds no blank.
TEST(Tokenising, PrependsWithinTheCapacity) {
  char buffer[16] = "world  ";
  EXPECT_EQ(ucs_prepend_word(buffer, sizeof buffer, "hello"), 11u);
  EXPECT_STREQ(buffer, "hello world");
  char small[8] = "tail";
  // "head-tail" needs 9 characters and the buffer takes 7 and a terminator. A result that reaches
  // the capacity tells the caller that the text was cut.
  EXPECT_GE(ucs_prepend(small, sizeof small, "head-"), sizeof small);
  EXPECT_STREQ(small, "head-ta");
}

TEST(Tokenising, RemovesAndSpans) {
  char text[] = "abcabc";
  EXPECT_EQ(ucs_remove_all(text, "bc"), 2);
  EXPECT_STREQ(text, "aa");
  // An empty pattern matches nothing and returns 0; it must not be searched for over and over at
  // the same place.
  EXPECT_EQ(ucs_remove_all(text, ""), 0);
  char marks[] = "a.b,c";
  EXPECT_EQ(ucs_remove_chars(marks, ".,"), 2);
  EXPECT_STREQ(marks, "abc");
  EXPECT_EQ(ucs_span("aab", "a"), 2u);
  // Bytes above 0x7F have to match like any other, whatever the sign of char.
  EXPECT_EQ(ucs_span("\xE9\xE9x", "\xE9"), 2u);
}

struct AmountCase {
  const char* text;
  char d;
  const char* integer;
  const char* fraction;
  // The expected return value: true when the fraction, after padding, has exactly two digits.
  bool two_digits;
};

class SplitAmount : public ::testing::TestWithParam<AmountCase> {};

// Both outputs are checked even when the result is false, since a false return still leaves valid
// text in them.
TEST_P(SplitAmount, SplitsIntegerAndFraction) {
  const AmountCase& c = GetParam();
  char integer[16], fraction[16];
  EXPECT_EQ(ucs_split_amount(integer, sizeof integer, fraction, sizeof fraction, c.text, c.d), c.two_digits);
  EXPECT_STREQ(integer, c.integer);
  EXPECT_STREQ(fraction, c.fraction);
}

// A single fraction digit is padded, so "12,5" gives "50" and true, while three digits stay as
// they are and give false. A fraction of zeros is dropped, so "3,00" gives "" and false, just like
// a number without a fraction. Leading zeros, the currency sign and the thousands mark vanish from
// the integer part.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SplitAmount,
    ::testing::Values(AmountCase{"12,5", ',', "12", "50", true}, AmountCase{"12,345", ',', "12", "345", false},
                      AmountCase{"007", ',', "7", "", false}, AmountCase{"$1.234,50", ',', "1234", "50", true},
                      AmountCase{"3.10", '.', "3", "10", true}, AmountCase{"3,00", ',', "3", "", false}));

// The counts are source positions, not copy lengths: "1.234," is 6 characters although "1234" is
// copied, and "EUR " plus "1.234,5" makes 4 + 7 = 11, with " net" left unread. An integer part
// with no digits, as in ",5", becomes "0".
TEST(Numbers, IntegerPartAndThousands) {
  char buffer[16];
  EXPECT_EQ(ucs_integer_part(buffer, sizeof buffer, "1.234,56", ','), 6u);
  EXPECT_STREQ(buffer, "1234");
  EXPECT_EQ(ucs_integer_part(buffer, sizeof buffer, ",5", ','), 1u);
  EXPECT_STREQ(buffer, "0");
  EXPECT_EQ(ucs_strip_thousands(buffer, sizeof buffer, "EUR 1.234,5 net", ','), 11u);
  EXPECT_STREQ(buffer, "1234,5");
}

struct OneCase {
  const char* text;
  char d;
  bool one;
};

class IsOne : public ::testing::TestWithParam<OneCase> {};

TEST_P(IsOne, ReadsAsOne) { EXPECT_EQ(ucs_is_one(GetParam().text, GetParam().d), GetParam().one) << GetParam().text; }

// The mark passed in decides the reading: "1.000" with ',' is one thousand and fails, while "1.00"
// with '.' is one. Leading zeros, a zero fraction and a currency sign with a blank do not matter.
INSTANTIATE_TEST_SUITE_P(Numbers, IsOne,
                         ::testing::Values(OneCase{"1", ',', true}, OneCase{"0001", ',', true},
                                           OneCase{"1,00", ',', true}, OneCase{"$ 1", ',', true},
                                           OneCase{"1,5", ',', false}, OneCase{"11", ',', false},
                                           OneCase{"1.000", ',', false}, OneCase{"0,1", ',', false},
                                           OneCase{"1.00", '.', true}));

// An empty text counts as zero, and so does one made up only of zeros and marks.
TEST(Numbers, ZeroValuesAndConversions) {
  EXPECT_TRUE(ucs_is_zero(""));
  EXPECT_TRUE(ucs_is_zero("0,0.0"));
  EXPECT_FALSE(ucs_is_zero("0,01"));
  // The length bounds the read, so the digits 4 and 5 are never used; in the next case the x ends
  // the number before the length does.
  EXPECT_EQ(ucs_atoi_n("12345", 3), 123);
  EXPECT_EQ(ucs_atoi_n("-42x", 4), -42);
  // Twenty digits overflow an int, and the result is held at the limit instead of wrapping; the
  // same goes for the negative side below.
  EXPECT_EQ(ucs_atoi_n("99999999999999999999", 20), INT_MAX);
  EXPECT_EQ(ucs_atoi_n("-99999999999999999999", 21), INT_MIN);
  char buffer[40];
  EXPECT_STREQ(ucs_itoa(-255, buffer, sizeof buffer, 16), "-ff");
  // INT_MIN has no positive counterpart in an int, so the conversion cannot simply negate the
  // value first.
  EXPECT_STREQ(ucs_itoa(INT_MIN, buffer, sizeof buffer, 10), "-2147483648");
  EXPECT_STREQ(ucs_itoa(5, buffer, sizeof buffer, 2), "101");
  // A base of 1 cannot express a number and yields an empty string.
  EXPECT_STREQ(ucs_itoa(5, buffer, sizeof buffer, 1), "");
  char small[3];
  // A buffer that is too small keeps the leading digits, here 2 and the terminator.
  EXPECT_STREQ(ucs_itoa(12345, small, sizeof small, 10), "12");
}

struct CurrencyCase {
  const char* token;
  int code;
};

class CurrencyCode : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyCode, FirstMatchWins) { EXPECT_EQ(ucs_currency_code(GetParam().token), GetParam().code); }

// Codes of bytes above 0x7F are expected as positive values, 0x80 as 128, so they are read
// unsigned. A sign wins over letters, so "\xA3" followed by "3 dm" gives 163 and not the 100 of
// "5dm". Letter case matters: "5ff" gives 70 but "10 FF" gives 36, the same code as "$". The
// literals are split after the escape because a following digit would be taken as part of it.
INSTANTIATE_TEST_SUITE_P(Tokens, CurrencyCode,
                         ::testing::Values(CurrencyCase{"10\x80", 128},
                                           CurrencyCase{"\x83"
                                                        "5",
                                                        131},
                                           CurrencyCase{"\xA3"
                                                        "3 dm",
                                                        163},
                                           CurrencyCase{"\xA5", 165}, CurrencyCase{"5dm", 100}, CurrencyCase{"5pf", 80},
                                           CurrencyCase{"5ff", 70}, CurrencyCase{"5f", 102}, CurrencyCase{"5p", 112},
                                           CurrencyCase{"5\xA2", 162}, CurrencyCase{"..r$", 114},
                                           CurrencyCase{"10 FF", 36}, CurrencyCase{"$", 36}));

// Stands in for a number reader: it appends the digits in angle brackets, which shows exactly how
// the text was split, and ignores the other arguments. It returns 1 so that the callers' sums can
// be checked.
int bracket_reader(char* output, size_t cap, const char* digits, int, int, const char*, const char*) {
  const std::string word = std::string("<") + digits + ">";
  // The strict comparison leaves room for the terminator; a word that does not fit is left out
  // whole.
  if (std::strlen(output) + word.size() < cap) std::strcat(output, word.c_str());
  return 1;
}

TEST(Numbers, ReadsDigitGroups) {
  // The reader appends with strcat, so the output has to start as a terminated string.
  char output[64] = "";
  char buffer[8];
  EXPECT_EQ(ucs_read_digit_groups(output, sizeof output, buffer, sizeof buffer, "1-22/333", bracket_reader), 3);
  // Each group leaves a blank behind it, the last one included, unlike the pair below, which ends
  // right after its second number.
  EXPECT_STREQ(output, "<1> <22> <333> ");
  char pair[64] = "";
  EXPECT_EQ(ucs_read_number_pair("to", pair, sizeof pair, buffer, sizeof buffer, "10-20", bracket_reader), 3);
  EXPECT_STREQ(pair, "<10> to <20>");
}

struct RomanCase {
  const char* text;
  int value;
};

std::ostream& operator<<(std::ostream& os, const RomanCase& c) { return os << '"' << c.text << '"'; }

class RomanValue : public ::testing::TestWithParam<RomanCase> {};

TEST_P(RomanValue, Reads) { EXPECT_EQ(ucs_roman_value(GetParam().text), GetParam().value) << GetParam().text; }

// A result of 0 means the text was refused. Smaller letters before larger ones subtract: XLIV is
// (50 - 10) + (5 - 1) = 44, and even VL is taken as 45, but IC and VX are not. The accepted set is
// narrower than common usage, as XXXIX and XLV give 0. Letters in front of the numeral are passed
// over, so "Louis XIV" gives 14.
INSTANTIATE_TEST_SUITE_P(Numerals, RomanValue,
                         ::testing::Values(RomanCase{"MCMXCIX", 1999}, RomanCase{"XIV", 14}, RomanCase{"XLIV", 44},
                                           RomanCase{"VL", 45}, RomanCase{"LD", 450}, RomanCase{"XIX", 19},
                                           RomanCase{"MMCMXCIX", 2999}, RomanCase{"MMMCMXCIX", 0}, RomanCase{"IIII", 0},
                                           RomanCase{"IC", 0}, RomanCase{"VX", 0}, RomanCase{"MMMM", 0},
                                           RomanCase{"XXXIX", 0}, RomanCase{"XLV", 0}, RomanCase{"CDL", 0},
                                           RomanCase{"CCCXC", 0}, RomanCase{"IVI", 0}, RomanCase{"", 0},
                                           RomanCase{"abcIV", 4}, RomanCase{"Louis XIV", 14}));

// The binary searches need the keys in ascending order of unsigned bytes, which puts "\xE9t\xE9"
// after "pear". The empty string ends the list for the scans that take no size.
const char* const kWords[] = {"apple", "kiwi", "pear", "\xE9t\xE9", ""};
const char* const kPairs[] = {"a", "1", "b", "2", "c", "3", ""};
// Rows of three with the key first, closed by a whole row of empty strings; the quad table below
// is closed by a single one.
const char* const kTriples[] = {"a", "x", "y", "m", "x", "y", "z", "x", "y", "", "", ""};
const char* const kQuads[] = {"b", "", "", "", "d", "", "", "", ""};

TEST(Searches, ListsAndSortedTables) {
  EXPECT_TRUE(ucs_in_list("kiwi", kWords));
  // The linear scan also matches the closing empty string, whereas the binary search further down
  // does not find "".
  EXPECT_TRUE(ucs_in_list("", kWords));
  EXPECT_FALSE(ucs_in_list("fig", kWords));
  EXPECT_TRUE(ucs_contains_any("a pear tree", kWords));
  EXPECT_FALSE(ucs_contains_any("a fig", kWords));
  // The size of 5 includes the closing entry. The last word would be missed if bytes were compared
  // as signed, since 0xE9 would then sort before the letters.
  for (const char* word : {"apple", "kiwi", "pear", "\xE9t\xE9"}) EXPECT_TRUE(ucs_bsearch(word, kWords, 5)) << word;
  EXPECT_FALSE(ucs_bsearch("", kWords, 5));
  EXPECT_FALSE(ucs_bsearch("zz", kWords, 5));
  EXPECT_STREQ(ucs_bsearch_pair("c", kPairs, 7), "3");
  EXPECT_EQ(ucs_bsearch_pair("d", kPairs, 7), nullptr);
  // Triples and quads return the row and not the array index: "z" is element 6, thus row 2, and -1
  // means not found.
  EXPECT_EQ(ucs_bsearch_triple("z", kTriples, 12), 2);
  EXPECT_EQ(ucs_bsearch_triple("a", kTriples, 12), 0);
  EXPECT_EQ(ucs_bsearch_triple("q", kTriples, 12), -1);
  EXPECT_EQ(ucs_bsearch_quad("d", kQuads, 9), 1);
  EXPECT_EQ(ucs_bsearch_quad("c", kQuads, 9), -1);
  EXPECT_EQ(ucs_bsearch("a", kWords, 0), false);
}

TEST(Searches, CharacterSets) {
  // The result names the first set with no character in the text: 1 for the first, 2 for the
  // second, 0 when both are represented.
  EXPECT_EQ(ucs_lacks_chars("xyz", "abc", "xyz"), 1);
  EXPECT_EQ(ucs_lacks_chars("axy", "abc", "def"), 2);
  EXPECT_EQ(ucs_lacks_chars("ad", "abc", "def"), 0);
  // With no character to break the rule, an empty text passes.
  EXPECT_TRUE(ucs_all_consonants("", "bcd"));
  EXPECT_TRUE(ucs_all_upper("AB\xC9", "ABC\xC9"));
  EXPECT_FALSE(ucs_all_lower("ab1", "abc"));
}

struct CaseCase {
  const char* name;
  void (*lower)(char*);
  const char* text;
  const char* lowered;
};

std::ostream& operator<<(std::ostream& os, const CaseCase& c) { return os << c.name; }

class LowerCase : public ::testing::TestWithParam<CaseCase> {};

TEST_P(LowerCase, Lowers) {
  std::string text = GetParam().text;
  // Lowering happens in place and byte for byte, so the string keeps its length.
  GetParam().lower(text.data());
  EXPECT_EQ(text, GetParam().lowered);
}

// Each coding mixes regular and irregular steps. In latin1, 0xD7 and 0xDF lie among the capitals'
// range but must stay, and 0x9F maps to 0xFF. In cp1251, 0xC0 moves by 0x20 to 0xE0, 0xA8 by 0x10
// to 0xB8, and 0xB2 by only 1 to 0xB3. Bytes that are already lower case, such as 0xA2 there, stay
// unchanged.
INSTANTIATE_TEST_SUITE_P(Codings, LowerCase,
                         ::testing::Values(CaseCase{"latin1", ucs_lower_latin1,
                                                    "AZ\xC0\xD6\xD7\xD8\xDE\xDF\x8A\x8C\x8E\x9F",
                                                    "az\xE0\xF6\xD7\xF8\xFE\xDF\x9A\x9C\x9E\xFF"},
                                           CaseCase{"latin2", ucs_lower_latin2, "A\xA1\xA2\xA3\xA9\xAC\xAD\xAF\x8E\xDE",
                                                    "a\xB1\xA2\xB3\xB9\xBC\xAD\xBF\x9E\xFE"},
                                           CaseCase{"cp1251", ucs_lower_cp1251, "Q\xA1\xA2\xC0\xDF\xA8\x81\xAA\xB2\xBD",
                                                    "q\xA2\xA2\xE0\xFF\xB8\x83\xBA\xB3\xBE"}));

TEST(FoldPunct, FoldsOverTheLengthOnly) {
  char text[] =
      "a`b\x96"
      "c\xB7_\x92\x91";
  // The text has 9 bytes and the length covers 8, so the last quote, 0x91, must keep its value
  // although 0x92 before it is folded.
  ucs_fold_punct(text, 8);
  EXPECT_STREQ(text, "a'b-c.-'\x91");
}

}  // namespace
