// The French name tables and sorted tables: each name table as long as
// the lib_ucs set it is parallel to, every reading ends in one blank, every
// key of a sorted table is found by the search the readers use.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_search.h"
#include "seilune/fppf/fppf_tables.h"
#include "seilune/fppf/fppf_texts.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace {

using fppf_test::cp1252;
using fppf_test::utf8;

// Entries before the terminating "".
int entries(const char* const* table) {
  // Counts up to the closing "", so the table must have one. The month names have none and must be
  // walked by their array size instead.
  int n = 0;
  while (table[n][0] != '\0') ++n;
  return n;
}

// The length test comes first, so that the character before the last exists. A lone blank does not
// pass, nor does a reading that ends in two.
bool ends_in_one_blank(const std::string& text) {
  return text.size() >= 2 && text.back() == ' ' && text[text.size() - 2] != ' ';
}

// A character's place in its set is the index of its name, so a name added or removed on one side
// alone would shift the readings after it. The one table of letter names serves both cases, and so
// the upper and lower sets must have the same length. The fixed counts at the end also catch a
// change made on both sides at once.
TEST(FppfTables, NameTablesMatchTheirSets) {
  EXPECT_EQ(entries(fppf_letter_names), static_cast<int>(std::strlen(ucs_charsets[UCS_UPPER])));
  EXPECT_EQ(entries(fppf_letter_names), static_cast<int>(std::strlen(ucs_charsets[UCS_LOWER])));
  EXPECT_EQ(entries(fppf_symbol_names), static_cast<int>(std::strlen(ucs_charsets[UCS_SYMBOLS])));
  EXPECT_EQ(entries(fppf_math_names), static_cast<int>(std::strlen(ucs_charsets[UCS_MATH])));
  EXPECT_EQ(entries(fppf_url_readings), UCS_URL_PREFIX_COUNT);
  EXPECT_EQ(entries(fppf_letter_names), 61);
  EXPECT_EQ(entries(fppf_symbol_names), 103);
  EXPECT_EQ(entries(fppf_math_names), 14);
}

TEST(FppfTables, EveryReadingEndsInOneBlank) {
  for (const auto* table : {fppf_letter_names, fppf_symbol_names, fppf_math_names, fppf_web_words}) {
    for (int i = 0; table[i][0] != '\0'; ++i) EXPECT_TRUE(ends_in_one_blank(table[i])) << utf8(table[i]);
  }
  // The digit and month names are walked by array size, not up to an end mark: the months have
  // none, and the loop above would run past their end.
  for (const char* name : fppf_digit_names) EXPECT_TRUE(ends_in_one_blank(name)) << utf8(name);
  for (const char* reading : fppf_month_names) EXPECT_TRUE(ends_in_one_blank(reading)) << utf8(reading);
}

// A binary search misses keys that stand out of order, so looking up each key of a table also
// checks its sorting. The fixed sizes make an added or lost row show up here.
TEST(FppfTables, EveryKeyOfTheSortedTablesIsFound) {
  EXPECT_EQ(std::size(fppf_abbreviations), 108u);
  EXPECT_EQ(std::size(fppf_initials), 215u);
  EXPECT_EQ(std::size(fppf_dotted_b), 86u);
  EXPECT_EQ(std::size(fppf_dotted_a), 82u);
  EXPECT_EQ(std::size(fppf_units), 36u);
  for (const auto& row : fppf_abbreviations) {
    // Rows with an empty key are not looked up.
    if (row[0][0] != '\0') {
      // Both sides are C strings, and EXPECT_EQ compares their addresses. The search must
      // therefore return the reading of this very row, not just one with the same letters.
      EXPECT_EQ(fppf_find(fppf_abbreviations, row[0]), row[1]) << row[0];
    }
  }
  for (const auto& row : fppf_initials) {
    if (row[0][0] != '\0') {
      EXPECT_EQ(fppf_find(fppf_initials, row[0]), row[1]) << utf8(row[0]);
    }
  }
  for (const auto& row : fppf_dotted_a) {
    if (row[0][0] != '\0') {
      EXPECT_EQ(fppf_find(fppf_dotted_a, row[0]), row[1]) << utf8(row[0]);
    }
  }
  for (const auto& row : fppf_dotted_b) {
    if (row[0][0] != '\0') {
      EXPECT_EQ(fppf_find(fppf_dotted_b, row[0]), row[1]) << utf8(row[0]);
    }
  }
  // The unit search gives a row number rather than a reading, so it is compared with the index.
  for (int i = 0; fppf_units[i][0][0] != '\0'; ++i) EXPECT_EQ(fppf_unit_row(fppf_units[i][0]), i);
  for (const auto* list : {fppf_web_words, fppf_spelled_tokens, fppf_chapter_words, fppf_roman_exceptions,
                           fppf_blank_dot_words}) {
    // The search is given the closing "" as one more entry, and the loop leaves it out: a list of
    // 5 words has a count of 6 and is checked for i from 0 to 4.
    int count = entries(list) + 1;
    for (int i = 0; i + 1 < count; ++i) EXPECT_TRUE(ucs_bsearch(list[i], list, count)) << utf8(list[i]);
  }
  EXPECT_EQ(fppf_find(fppf_abbreviations, "zzz"), nullptr);
  // A miss is -1, because 0 is the index of a real row.
  EXPECT_EQ(fppf_unit_row("Kg"), -1);
}

TEST(FppfTables, TheTypographiesDifferWhereTheyShould) {
  EXPECT_EQ(fppf_find(fppf_dotted_a, "Dep"), nullptr);
  EXPECT_NE(fppf_find(fppf_dotted_b, "Dep"), nullptr);
  EXPECT_NE(fppf_find(fppf_dotted_a, "gr"), nullptr);
  EXPECT_EQ(fppf_find(fppf_dotted_b, "gr"), nullptr);
  // Wrapped in std::string so that the texts are compared, not the addresses. "dB" stands in both
  // tables, with a different transcription and code in each, so a lookup in the wrong one would
  // still succeed.
  EXPECT_EQ(std::string(fppf_find(fppf_dotted_a, "dB")), "[DEI\"SIBAI\"L]\t{12}\t");
  EXPECT_EQ(std::string(fppf_find(fppf_dotted_b, "dB")), "[DEI\"BEI\"]\t{49}\t");
  // The five initials that differ from the abbreviation reader's rows.
  EXPECT_EQ(std::string(fppf_find(fppf_initials, "onu")), "[ONU]\t{12}\t");
  EXPECT_EQ(std::string(fppf_find(fppf_abbreviations, "onu")), "[OAI\"NU]\t{12}\t");
}

TEST(FppfTables, SpellingAndSymbolNames) {
  char out[256] = "";
  // W is named from the upper set and œ from the lower one, both through the same table of letter
  // names.
  ucs_spell(out, sizeof out, cp1252("Wœ").c_str(), fppf_letter_names, ucs_charsets[UCS_UPPER],
            ucs_charsets[UCS_LOWER]);
  EXPECT_EQ(utf8(out), "doublevé oh dans le oeuh ");
  out[0] = '\0';
  // The result is 1, as just "et" counts as a word, not the transcription and the code before it.
  // The buffer is emptied before each call because the names are appended.
  EXPECT_EQ(ucs_append_char_name(out, sizeof out, '&', fppf_symbol_names, ucs_charsets[UCS_SYMBOLS]), 1);
  EXPECT_STREQ(out, "[EI\"] {105} et ");
  out[0] = '\0';
  ucs_append_char_name(out, sizeof out, '%', fppf_symbol_names, ucs_charsets[UCS_SYMBOLS]);
  EXPECT_STREQ(out, "poursan ");
}

// Every unit row, month or not: the month names are a table of twelve
// without an end mark, searched by their count (a unit that is no month
// once read past its end).
TEST(FppfTables, AUnitIsAMonthOnlyWhenItReadsAsOne) {
  int months = 0;
  // The last row is left out, as the table ends in a row with an empty key.
  for (size_t row = 0; row + 1 < std::size(fppf_units); ++row) {
    // Unit readings have no blank at their end and month names have one, so it is added before the
    // two are compared.
    const std::string reading = std::string(fppf_units[row][1]) + " ";
    bool month = false;
    for (const char* name : fppf_month_names) month = month || reading == name;
    EXPECT_EQ(fppf_unit_is_month(fppf_units[row][0]), month) << fppf_units[row][0];
    months += month ? 1 : 0;
  }
  // Without this the loop could pass with no month in the table at all, each row then comparing
  // false with false.
  EXPECT_GT(months, 0);
  EXPECT_TRUE(fppf_unit_is_month("jan"));
  EXPECT_FALSE(fppf_unit_is_month("km"));
  EXPECT_FALSE(fppf_unit_is_month("pas une unite"));
}

// The words are given with the blank that ends each reading in the tables. Words not in the list,
// as "paris ", do not keep their small letter.
TEST(FppfTables, WebWordsKeepTheirSmallLetter) {
  EXPECT_TRUE(fppf_keeps_web_case("ahtt "));
  EXPECT_TRUE(fppf_keeps_web_case("poing "));
  EXPECT_TRUE(fppf_keeps_web_case(cp1252("hhèmm ").c_str()));
  EXPECT_TRUE(fppf_keeps_web_case("harobase "));
  EXPECT_FALSE(fppf_keeps_web_case("paris "));
}

}  // namespace
