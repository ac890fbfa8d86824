// The English name tables of the scanner frame: index-parallel to the
// lib_ucs sets, every name ending in one blank, the texts as written.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_token.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "thamwick3/preproc/etkz_texts.h"

namespace {

// A name: at least one character, then exactly one blank.
bool one_blank(const char* name) {
  const std::string s(name);
  return s.size() >= 2 && s.back() == ' ' && s[s.size() - 2] != ' ';
}

template <size_t N>
void expect_names(const char* const (&table)[N], size_t named) {
  for (size_t i = 0; i < named; ++i) EXPECT_TRUE(one_blank(table[i])) << i << ": '" << table[i] << "'";
}

std::string utf8(const char* name) { return ucs_cp1252_to_utf8(name); }

TEST(EtkzNames, TablesAreIndexParallelToTheSets) {
  EXPECT_EQ(std::size(etkz_letter_names), std::string(ucs_charsets[UCS_UPPER]).size());
  EXPECT_EQ(std::size(etkz_letter_names), 61u);
  EXPECT_EQ(std::size(etkz_symbol_names), std::string(ucs_charsets[UCS_SYMBOLS]).size());
  EXPECT_EQ(std::size(etkz_symbol_names), 103u);
  EXPECT_EQ(std::size(etkz_math_names), std::string(ucs_charsets[UCS_MATH]).size());
  EXPECT_EQ(std::size(etkz_math_names), 14u);
  EXPECT_EQ(std::size(etkz_url_readings), static_cast<size_t>(UCS_URL_PREFIX_COUNT) + 1);
  EXPECT_EQ(std::size(etkz_url_readings), 20u);
  expect_names(etkz_letter_names, 61);
  expect_names(etkz_symbol_names, 103);
  expect_names(etkz_math_names, 14);
  expect_names(etkz_url_readings, 19);
  expect_names(etkz_units, 21);
  EXPECT_STREQ(etkz_url_readings[19], "");
  EXPECT_STREQ(etkz_known_words[0], "");
}

// Each name belongs to the character at its place in the set.
TEST(EtkzNames, NamesMatchTheirCharacters) {
  const std::string upper = ucs_charsets[UCS_UPPER];
  const std::string symbols = ucs_charsets[UCS_SYMBOLS];
  const std::string math = ucs_charsets[UCS_MATH];
  EXPECT_STREQ(etkz_letter_names[upper.find('A')], "{JJ} eh ");
  EXPECT_EQ(utf8(etkz_letter_names[upper.find('\xC5')]), "{JJ} eh with ring above ");
  EXPECT_STREQ(etkz_letter_names[upper.find('Z')], "Z ");
  EXPECT_EQ(utf8(etkz_letter_names[upper.find('\xDF')]), "ess-zed ");
  EXPECT_STREQ(etkz_symbol_names[symbols.find('@')], "at ");
  EXPECT_STREQ(etkz_symbol_names[symbols.find('%')], "per cent ");
  EXPECT_STREQ(etkz_symbol_names[symbols.find('\x80')], "euro ");
  EXPECT_STREQ(etkz_symbol_names[symbols.find('\xBD')], "one half ");
  EXPECT_STREQ(etkz_symbol_names[symbols.find('\xFE')], "Thorn ");
  EXPECT_STREQ(etkz_math_names[math.find('/')], "divided by ");
  EXPECT_STREQ(etkz_math_names[math.find('\xB1')], "plus or minus ");
  EXPECT_STREQ(etkz_units[20], "0 ");
  EXPECT_STREQ(etkz_frame_words[ETKZ_F_AT], "at ");
}

// The texts corrected from the first table (README.md, deviation note).
TEST(EtkzNames, CorrectedTexts) {
  const std::string symbols = ucs_charsets[UCS_SYMBOLS];
  EXPECT_STREQ(etkz_symbol_names[symbols.find('\x8B')], "open stripes ");
  EXPECT_STREQ(etkz_url_readings[17], "slash slash ");
  EXPECT_STREQ(etkz_url_readings[18], "antislash antislash ");
  EXPECT_STREQ(etkz_wwt_titles[ETKZ_W_PLAZA], "plaza");
  EXPECT_STREQ(etkz_reader_words[ETKZ_N_HALVES], "halves ");
  EXPECT_STREQ(etkz_unt_named[ETKZ_UN_DEG_F][2], "Fahrenheit");
}

}  // namespace
