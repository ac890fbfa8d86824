// The German name tables of the scanner frame: their sizes, index-parallel
// to the lib_ucs sets, every name ending in one blank (but the four that
// end in two), the texts as written and the texts corrected from the first
// table (README.md, deviation note).
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "zadedarar/preproc/gppg_texts.h"

namespace {

std::string utf8(const char* name) { return ucs_cp1252_to_utf8(name); }

// A name: at least one character, then exactly one blank (two for the
// names in two_blanks).
template <size_t N>
void expect_names(const char* const (&table)[N], size_t named, const std::set<std::string>& two_blanks = {}) {
  // named can be smaller than the table: gppg_url_readings has 20 entries of which the last is
  // empty, so 19 are checked, and of gppg_cardinal_words only the ten digits are.
  for (size_t i = 0; i < named; ++i) {
    const std::string s = utf8(table[i]);
    // The lookup works on the converted text because the exceptions are written in UTF-8 in this
    // source.
    const bool two = two_blanks.count(s) != 0;
    // A name shorter than two characters could make s.size() - 2 wrap around, so the function
    // returns here.
    ASSERT_GE(s.size(), 2u) << i;
    EXPECT_EQ(s.back(), ' ') << i << ": '" << s << "'";
    EXPECT_EQ(s[s.size() - 2] == ' ', two) << i << ": '" << s << "'";
  }
}

// The place of c in the set is the index of its name. c must be in the set: otherwise find returns
// npos, which is far outside the table. The same holds for symbol and math. The arguments are
// Windows-1252 bytes, so \xC4 is A with an umlaut.
std::string letter(char c) { return utf8(gppg_letter_names[std::string(ucs_charsets[UCS_UPPER]).find(c)]); }
std::string symbol(char c) { return utf8(gppg_symbol_names[std::string(ucs_charsets[UCS_SYMBOLS]).find(c)]); }
std::string math(char c) { return utf8(gppg_math_names[std::string(ucs_charsets[UCS_MATH]).find(c)]); }

TEST(GppgNames, TablesAreIndexParallelToTheSets) {
  EXPECT_EQ(std::size(gppg_letter_names), std::string(ucs_charsets[UCS_UPPER]).size());
  EXPECT_EQ(std::size(gppg_letter_names), 61u);
  EXPECT_EQ(std::size(gppg_symbol_names), std::string(ucs_charsets[UCS_SYMBOLS]).size());
  EXPECT_EQ(std::size(gppg_symbol_names), 103u);
  EXPECT_EQ(std::size(gppg_math_names), std::string(ucs_charsets[UCS_MATH]).size());
  EXPECT_EQ(std::size(gppg_math_names), 14u);
  // One entry more than there are prefixes: the extra one is the empty string checked below at
  // index 19.
  EXPECT_EQ(std::size(gppg_url_readings), static_cast<size_t>(UCS_URL_PREFIX_COUNT) + 1);
  EXPECT_EQ(std::size(gppg_url_readings), 20u);
  expect_names(gppg_letter_names, 61, {"Durchschnittssymbol  "});
  expect_names(gppg_symbol_names, 103, {"Hoch  ", "Mark Zeichen  ", "Hochgestelltes ^aa  "});
  expect_names(gppg_math_names, 14);
  expect_names(gppg_cardinal_words, 10);
  expect_names(gppg_url_readings, 19, {"doppel Bäck-släsch  "});
  EXPECT_STREQ(gppg_url_readings[19], "");
  EXPECT_STREQ(gppg_known_words[0], "");
}

// Each name belongs to the character at its place in the set.
TEST(GppgNames, NamesMatchTheirCharacters) {
  EXPECT_EQ(letter('A'), "^aa ");
  EXPECT_EQ(letter('\xC1'), "^ah accent dägü ");
  EXPECT_EQ(letter('\xC4'), "^äh ");
  EXPECT_EQ(letter('I'), "ih ");
  EXPECT_EQ(letter('\xD5'), "^öh ");
  EXPECT_EQ(letter('\xD6'), "^oh umlaut ");
  EXPECT_EQ(letter('\x8C'), "Dänisches ^oh ");
  EXPECT_EQ(letter('V'), "f^au ");
  EXPECT_EQ(letter('\x8E'), "z^ett chech ");
  EXPECT_EQ(letter('\xD8'), "Durchschnittssymbol  ");
  EXPECT_EQ(letter('\xFE'), "thorn ");
  EXPECT_EQ(letter('\xDF'), "Ess Zett ");
  EXPECT_EQ(symbol('"'), "Anführungsstrichelchen ");
  EXPECT_EQ(symbol('/'), "Släsch ");
  EXPECT_EQ(symbol('@'), "Ätt ");
  EXPECT_EQ(symbol('\\'), "Bäck-släsch ");
  EXPECT_EQ(symbol('\x80'), "Euro ");
  EXPECT_EQ(symbol('\x84'), "Anführungstrichelchen unten ");
  EXPECT_EQ(symbol('\x88'), "Hoch  ");
  // This byte is in the letter set too, under another name (z^ett chech), so the name spoken
  // depends on the table that is asked. \xFE and the slash are shared between two sets in the same
  // way.
  EXPECT_EQ(symbol('\x8E'), "Großes ts^ett chech ");
  EXPECT_EQ(symbol('\xA0'), "Hoch gestelltes ^änn b^eh ^äss p^eh ");
  EXPECT_EQ(symbol('\xA2'), "Sännt ");
  EXPECT_EQ(symbol('\xA7'), "Paragraph Zeichen ");
  EXPECT_EQ(symbol('\xAE'), "Hochgestelltes ^ärr  im Kreis ");
  EXPECT_EQ(symbol('\xB4'), "accent dägü ");
  EXPECT_EQ(symbol('\xD7'), "Hochgestlltes ^iks ");
  EXPECT_EQ(symbol('\xFE'), "Größerer Kreis mit senkrechtem Strich links ");
  EXPECT_EQ(math('/'), "durch ");
  EXPECT_EQ(math('\xB1'), "plus minus ");
  EXPECT_EQ(math('\xF7'), "durch ");
  EXPECT_EQ(utf8(gppg_cardinal_words[0]), "n^ull ");
  EXPECT_EQ(utf8(gppg_cardinal_words[9]), "n^eun ");
  EXPECT_EQ(utf8(gppg_url_readings[3]), "h^ah te te p^eh doppelpunkt doppel släsch w^eh w^eh w^eh punkt ");
  EXPECT_EQ(utf8(gppg_url_readings[14]), "mäiltu doppelpunkt ");
  EXPECT_EQ(utf8(gppg_frame_words[GPPG_F_AT]), "Ätt ");
}

// The number words keep the pronunciation spelling: a stress mark before
// the stressed vowel, "_" inside a compound.
TEST(GppgNames, NumberWordsKeepTheirMarks) {
  // The entries tested up to 99 are indexed by their value, so 31 gives ^ein_und_dreißig. The
  // scale words are counted from GPPG_SCALE_WORDS, where offset 1 is thousand and offset
  // GPPG_LAST_SCALE is 10 to the 21st.
  EXPECT_EQ(std::size(gppg_cardinal_words), 108u);
  EXPECT_EQ(utf8(gppg_cardinal_words[16]), "s^ech_zehn ");
  EXPECT_EQ(utf8(gppg_cardinal_words[30]), "dr^eißig ");
  EXPECT_EQ(utf8(gppg_cardinal_words[31]), "^ein_und_dreißig ");
  EXPECT_EQ(utf8(gppg_cardinal_words[99]), "n^eun_und_neunzig ");
  EXPECT_EQ(utf8(gppg_cardinal_words[GPPG_SCALE_WORDS + 1]), "t^ausend ");
  EXPECT_EQ(utf8(gppg_cardinal_words[GPPG_SCALE_WORDS + GPPG_LAST_SCALE]), "trilli^arden ");
  // Index 31 is the last, so the table needs 32 entries. Unlike the cardinals, the ordinals tested
  // here end without a blank.
  EXPECT_EQ(std::size(gppg_ordinal_words), 32u);
  EXPECT_EQ(utf8(gppg_ordinal_words[7]), "s^iebten");
  EXPECT_EQ(utf8(gppg_ordinal_words[31]), "^einunddreißigsten");
}

// The texts corrected from the first table.
TEST(GppgNames, CorrectedTexts) {
  EXPECT_EQ(letter('\xC5'), "^ah Kreis ");
  EXPECT_EQ(letter('\xC6'), "Ligatur ^ah ^eh ");
  // All six bytes share one name: \x7F is a control character and the other five have no character
  // assigned in Windows-1252.
  for (char c : {'\x7F', '\x81', '\x8D', '\x8F', '\x90', '\x9D'}) EXPECT_EQ(symbol(c), "unbekanntes Zeichen ");
  EXPECT_EQ(symbol('\xB9'), "hoch eins ");
  // The second index chooses the form: 0 is the singular, 1 the plural.
  EXPECT_EQ(utf8(gppg_ung_si[GPPG_US_H_HOUR][0]), "stunde ");
  EXPECT_EQ(utf8(gppg_ung_si[GPPG_US_H_HOUR][1]), "stunden ");
  EXPECT_EQ(utf8(gppg_ung_words[GPPG_UW_PER]), "pro ");
  EXPECT_EQ(utf8(gppg_ung_named[GPPG_UN_DEG_C][1]), "Grad ");
  EXPECT_EQ(utf8(gppg_ung_named[GPPG_UN_MSEC][1]), "millisekunden ");
  // Here form 0 already holds the plural word.
  EXPECT_EQ(utf8(gppg_ung_named[GPPG_UN_SECS][0]), "sekunden ");
  EXPECT_EQ(utf8(gppg_ung_si[GPPG_US_S][1]), "sekunden ");
  EXPECT_EQ(utf8(gppg_ung_si[GPPG_US_J][1]), "joule ");
  EXPECT_EQ(utf8(gppg_ppg_words[GPPG_P_DEG_C]), "grad C^elsius ");
  EXPECT_EQ(utf8(gppg_ppg_words[GPPG_P_GALLONS]), "Gallonen ");
  EXPECT_EQ(utf8(gppg_ppg_words[GPPG_P_INCH]), "Zoll ");
}

}  // namespace
