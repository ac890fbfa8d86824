// The Polish reading tables: the name tables as long as the sets they are
// parallel to, the two cases of a letter at the same position, every
// reading ending in one blank, the lists sorted where they are searched,
// and the names of the letters and symbols the rules single out.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <tuple>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_search.h"
#include "tests/vistrel/preproc/pppp_run.h"
#include "vistrel/preproc/pppp_tables.h"
#include "vistrel/preproc/pppp_texts.h"

namespace {

using pppp_test::utf8;

std::string spelled(const char* text) {
  char out[1024] = "";
  ucs_spell(out, sizeof out, text, pppp_letter_names, pppp_upper_letters, pppp_lower_letters);
  return utf8(out);
}

std::string named(char c) {
  char out[1024] = "";
  ucs_append_char_name(out, sizeof out, c, pppp_symbol_names, pppp_symbol_set);
  return utf8(out);
}

TEST(PpppTables, SetsAndNameTablesOfEqualLength) {
  EXPECT_EQ(std::strlen(pppp_upper_letters), std::size(pppp_letter_names));
  EXPECT_EQ(std::strlen(pppp_lower_letters) + 1, std::strlen(pppp_upper_letters)) << "sharp s has no small form";
  EXPECT_EQ(std::strlen(pppp_symbol_set), std::size(pppp_symbol_names));
  EXPECT_EQ(std::strlen(pppp_math_set) + 1, std::size(pppp_math_names)) << "and the empty end";
  EXPECT_EQ(std::strlen(pppp_consonants), 82u);
  EXPECT_EQ(std::strlen(pppp_vowels), 52u);
  EXPECT_EQ(std::strlen(pppp_bracket_set), 10u);
  EXPECT_EQ(std::size(pppp_url_readings), 20u);
}

TEST(PpppTables, CasePairsSitAtTheSameIndex) {
  for (size_t i = 0; pppp_lower_letters[i] != '\0'; ++i) {
    char upper[2] = {pppp_upper_letters[i], '\0'};
    ucs_lower_latin2(upper);
    EXPECT_EQ(upper[0], pppp_lower_letters[i]) << "position " << i;
  }
  for (size_t i = 0; i + 1 < std::strlen(pppp_consonants); i += 2) {
    char upper[2] = {pppp_consonants[i], '\0'};
    ucs_lower_latin2(upper);
    EXPECT_EQ(upper[0], pppp_consonants[i + 1]) << "consonant " << i;
  }
  for (size_t i = 0; i + 1 < std::strlen(pppp_vowels); i += 2) {
    char upper[2] = {pppp_vowels[i], '\0'};
    ucs_lower_latin2(upper);
    EXPECT_EQ(upper[0], pppp_vowels[i + 1]) << "vowel " << i;
  }
}

TEST(PpppTables, EveryReadingEndsInOneBlank) {
  const auto check = [](const char* table, const char* reading) {
    const size_t n = std::strlen(reading);
    ASSERT_GE(n, 2u) << table;
    EXPECT_EQ(reading[n - 1], ' ') << table << ": " << utf8(reading);
    EXPECT_NE(reading[n - 2], ' ') << table << ": " << utf8(reading);
    EXPECT_EQ(std::strchr(reading, '\t'), nullptr) << table << ": " << utf8(reading);
  };
  for (const char* r : pppp_letter_names) check("letters", r);
  for (const char* r : pppp_symbol_names) check("symbols", r);
  for (size_t i = 0; i + 1 < std::size(pppp_math_names); ++i) check("math", pppp_math_names[i]);
  for (size_t i = 0; i + 1 < std::size(pppp_url_readings); ++i) check("web", pppp_url_readings[i]);
  for (const char* r : pppp_units) check("digits", r);
  for (const char* r : pppp_initials) check("initials", r);
  for (size_t i = 1; i < std::size(pppp_acronyms); i += 2) check("acronyms", pppp_acronyms[i]);
  for (const auto& row : pppp_unit_exponents) {
    if (row[0][0] != '\0') check("exponents", row[0]);
    check("exponents after minus", row[1]);
  }
}

TEST(PpppTables, PairTablesAreSorted) {
  for (const auto& [name, table, count] : {std::tuple{"acronyms", pppp_acronyms, std::size(pppp_acronyms)},
                                           std::tuple{"extensions", pppp_extensions, std::size(pppp_extensions)}}) {
    for (size_t i = 2; i + 1 < count; i += 2) EXPECT_LT(std::strcmp(table[i - 2], table[i]), 0) << name << " " << i;
    for (size_t i = 0; i + 1 < count; i += 2) {
      EXPECT_EQ(ucs_bsearch_pair(table[i], table, static_cast<int>(count)), table[i + 1]) << name;
    }
  }
  EXPECT_EQ(std::size(pppp_acronyms), 31u) << "15 pairs";
  EXPECT_EQ(std::size(pppp_extensions), 33u) << "16 pairs";
}

TEST(PpppTables, LettersAndSymbolsTheRulesSingleOut) {
  EXPECT_EQ(spelled("\xDF"), "beta ") << "sharp s, only in the capitals";
  EXPECT_EQ(named('\xDF'), "beta ");
  EXPECT_EQ(spelled("\x8E\x9E"), "\u017cy z daszkiem \u017cy z daszkiem ");
  EXPECT_EQ(spelled("\xAE\xBE"), "zet z daszkiem zet z daszkiem ");
  EXPECT_EQ(spelled("\xDC\xFC"), "u umlaut u umlaut ");
  EXPECT_EQ(spelled("\xA3\xF3\xB6\xE6"), "e\u0142 o z kresk\u0105 e\u015b ci ");
  EXPECT_EQ(spelled("7"), "") << "digits are in no letter set";
  EXPECT_EQ(named('/'), "uko\u015bnik ");
  EXPECT_EQ(named(';'), "\u015brednik ");
  EXPECT_EQ(named('_'), "podkre\u015blenie ");
  EXPECT_EQ(named('\x80'), "euro ");
  EXPECT_EQ(named('\xA0'), "spacja nierozdzielaj\u0105ca ");
}

TEST(PpppTables, WebPrefixes) {
  const auto prefix = [](const char* address) {
    char token[64];
    std::strcpy(token, address);
    char out[1024] = "";
    ucs_expand_url_prefix(out, sizeof out, token, pppp_url_readings);
    return utf8(out) + "|" + token;
  };
  EXPECT_EQ(prefix("wais://x"), "\u0142ejs dwukropek uko\u015bnik uko\u015bnik |x");
  EXPECT_EQ(prefix("//x"), "uko\u015bnik uko\u015bnik |x");
  EXPECT_EQ(prefix("\\\\x"), "uko\u015bnik uko\u015bnik |x");
  EXPECT_EQ(prefix("http://www.x"), "hatetepe dwukropek uko\u015bnik uko\u015bnik wuwuwu kropka |x");
}

}  // namespace
