// The French readers over one table of cases (numbers, ordinals, clock
// times, durations, dates, fractions, decimals, scientific notation,
// money, abbreviations), the units scanner over another, and the bounds
// every reader keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_date.h"
#include "global/lib_ucs/ucs_utf8.h"
#include "seilune/fppf/fppf.h"
#include "seilune/fppf/fppf_readers.h"
#include "tests/seilune/fppf/fppf_run.h"

namespace {

using fppf_test::cp1252;
using fppf_test::utf8;

using Reader = std::function<int(char*, size_t, const char*)>;

// A reader gets its input in Windows-1252 and its result is turned back to UTF-8 for the
// comparison. "words" is the reader's return value. A bracketed transcription and a braced code
// are not counted in it: "3 [VIRGUL] {68} virgule 14 " is 3 words.
struct Case {
  const char* name;
  Reader reader;
  const char* input;  // UTF-8
  const char* output;
  int words;
};

// Works on a copy of the default mode and changes its U level alone, so the other levels stay at
// their defaults and no case affects the next.
PpxReadingMode level_u(int level) {
  PpxReadingMode mode = ppx_default_reading_mode;
  mode.level[PPX_U] = level;
  return mode;
}

// The wrappers bring readers with more parameters to the one signature of the table. Here the last
// two arguments are flags: the first makes 21 "vintéune", the second adds "de" after the number.
int cardinal(char* o, size_t c, const char* t) { return fppf_read_cardinal(o, c, t, 0, 0); }
int feminine(char* o, size_t c, const char* t) { return fppf_read_cardinal(o, c, t, 1, 0); }
int with_de(char* o, size_t c, const char* t) { return fppf_read_cardinal(o, c, t, 0, 1); }
// The day comes first, so 3/4/05 is the third of April. Of the two-digit years in the table, 05
// and 25 are written as 2005 and 2025, while 98 stays as it is.
int date(char* o, size_t c, const char* t) { return fppf_read_date(o, c, ucs_parse_date(t, "dmy")); }
int decimal(char* o, size_t c, const char* t) { return fppf_read_decimal(o, c, t, '.'); }
int money(char* o, size_t c, const char* t) { return fppf_read_money(o, c, t, ','); }
// The same text is passed twice. The flag after the mode picks the typography: "Km" gives
// "kilomètre" with 1 and "kilomaitre" with 0. The last flag makes "NB" spelled out instead of
// being left as it is.
int abbrev_u2(char* o, size_t c, const char* t) { return fppf_read_abbrev(o, c, t, t, level_u(2), 1, 0); }
int abbrev_u2_plain(char* o, size_t c, const char* t) { return fppf_read_abbrev(o, c, t, t, level_u(2), 0, 0); }
int abbrev_u1(char* o, size_t c, const char* t) { return fppf_read_abbrev(o, c, t, t, level_u(1), 1, 0); }
int abbrev_nb(char* o, size_t c, const char* t) { return fppf_read_abbrev(o, c, t, t, level_u(2), 1, 1); }

// Outputs are compared to the last blank, so the double blanks after some numbers are part of what
// is expected. A row changes when a reader's spacing changes, even if the words stay the same.
TEST(FppfReaders, EveryCaseOfTheTable) {
  // Long numbers are cut in groups of nine digits from the right, with "milliards" between the
  // groups. 12345678901234 becomes 12345 and 678901234, which is 3 words with the one "milliards";
  // 22 digits become groups of 4, 9 and 9, which is 5 words. A whole part of zero is dropped from
  // money: 0,01 $ is just "un cèntt". Forms the ordinal reader does not know, such as 4bre and
  // 01er, still give a reading, with the digits kept.
  const std::vector<Case> cases = {
      {"leading zeros stay", cardinal, "007", "007 ", 1},
      {"21 feminine", feminine, "21", "vintéune ", 1},
      {"21 masculine", cardinal, "21", "21 ", 1},
      {"51 feminine", feminine, "51", "cinquantéune ", 1},
      {"thousands points dropped", cardinal, "1.000", "1000 ", 1},
      {"14 digits cut before milliards", cardinal, "12345678901234", "12345 milliards 678901234 ", 3},
      {"22 digits in groups of nine", cardinal, "1234567890123456789012",
       "1234 milliards 567890123 milliards 456789012 ", 5},
      {"de", with_de, "3", "3 de ", 2},
      {"1er", fppf_read_ordinal, "1er", "premier ", 1},
      {"1ère", fppf_read_ordinal, "1ère", "première ", 1},
      {"1res", fppf_read_ordinal, "1res", "premières ", 1},
      {"2nd", fppf_read_ordinal, "2nd", "second ", 1},
      {"2nde", fppf_read_ordinal, "2nde", "seconde ", 1},
      {"3e", fppf_read_ordinal, "3e", "troisième ", 1},
      {"5èmes", fppf_read_ordinal, "5èmes", "cinquièmes ", 1},
      {"21e", fppf_read_ordinal, "21e", "21e ", 1},
      {"21èmes", fppf_read_ordinal, "21èmes", "21ème ", 1},
      {"7bre", fppf_read_ordinal, "7bre", "septembre ", 1},
      {"9bre", fppf_read_ordinal, "9bre", "novembre ", 1},
      {"4bre to the general reader", fppf_read_ordinal, "4bre", "4 bre ", 2},
      {"01er to the general reader", fppf_read_ordinal, "01er", "01 oeuh hhèrr ", 3},
      {"0h30", fppf_read_hour, "0h30", "minuit et demi ", 3},
      {"12:15", fppf_read_hour, "12:15", "midi et quart ", 3},
      {"14h15", fppf_read_hour, "14h15", "14  heures 15  ", 3},
      {"1h01", fppf_read_hour, "1h01", "1  heure une ", 3},
      {"20h30 is not a half past", fppf_read_hour, "20h30", "20  heures 30  ", 3},
      {"duration of zero", fppf_read_duration, "0:00:00", "zéro seconde ", 2},
      {"duration", fppf_read_duration, "1:20:01", "1  heure 20  minutes 01  seconde ", 6},
      {"1/5/98", date, "1/5/98", "premier mai 98  ", 3},
      {"3/4/05", date, "3/4/05", "3  avril 2005  ", 3},
      {"12/4/25", date, "12/4/25", "12  avril 2025  ", 3},
      {"3/4", fppf_read_fraction, "3/4", "trois-quarts ", 1},
      {"1/2", fppf_read_fraction, "1/2", "un-demi ", 1},
      {"3/5", fppf_read_fraction, "3/5", "trois-cinquième  ", 1},
      {"12/4", fppf_read_fraction, "12/4", "12 quarts ", 2},
      {"3,14", decimal, "3,14", "3 [VIRGUL] {68} virgule 14 ", 3},
      {"3,14159", decimal, "3,14159", "3 [VIRGUL] {68} virgule un quatre un cinq neuf ", 7},
      {"-1,5e-3", fppf_read_scientific, "-1,5e-3", "moins 1 [VIRGUL] {68} virgule 5  fois dix exposant moins 3  ",
       9},
      {"scientific without an E", fppf_read_scientific, "2,5", "2 [VIRGUL] {68} virgule 5 ", 3},
      {"12,50 €", money, "12,50 €", "12 euros et 50 centimes ", 5},
      {"1 FF", money, "1 FF", "un franc français ", 3},
      {"0,01 $", money, "0,01 $", "un cèntt ", 2},
      {"3 millions $", money, "3 millions $", "3 millions de dollars ", 4},
      {"1,5 million €", money, "1,5 million €", "1 virgule 5 million de euros ", 6},
      {"£ 3", money, "£ 3", "3 livres-sterlinngg ", 2},
      {"phone", fppf_read_phone, "01.45.67", "01  45  67  ", 3},
      {"interval", fppf_read_date_interval, "12-15", "12  15  ", 2},
      {"kms at U *: the abbreviation", abbrev_u2, "kms", "[KILOMAI\"TRES\"]\t{10}\t kms ", 1},
      {"Km at U *: the unit table", abbrev_u2, "Km", "kilomètre ", 1},
      {"Km at U *, plain typography", abbrev_u2_plain, "Km", "kilomaitre ", 1},
      {"Km at U -: no unit", abbrev_u1, "Km", "Km ", 1},
      {"web-mail name", abbrev_u2, "wanadoo", "Wanadoo ", 1},
      {"spelled token", abbrev_u2, "HIV", "hâch ih vé ", 3},
      {"NB spelled with the flag", abbrev_nb, "NB", "hhènn bé ", 2},
      {"NB read without it", abbrev_u2, "NB", "NB ", 1},
      {"vowel run", abbrev_u2, "Booom", "bé oh oh oh hhèmm ", 5},
      {"folded letters", fppf_append_word, "ŒuvrÆß’ÉÀÅ", "oeuvréb'éàa ", 1},
      {"mail", fppf_read_word, "mail", "mèïl ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer has to start as an empty string, because the readers append after the text they
    // find in it.
    char out[1024] = "";
    // The converted input is a temporary that lives until the end of this statement. Only the
    // count and the text in the buffer are used afterwards.
    const int words = c.reader(out, sizeof out, cp1252(c.input).c_str());
    EXPECT_EQ(utf8(out), c.output);
    EXPECT_EQ(words, c.words);
  }
}

// A run of vowels gets "Aaah" spelled, but "xviiie" has an even longer run (i, i, i, e) and must
// stay whole as a numeral. The two vowels in a row of "maison" are not enough.
TEST(FppfReaders, TheSpellTestKeepsNumeralsWithVowelRuns) {
  EXPECT_EQ(fppf_spell_test("USA"), 1);
  EXPECT_EQ(fppf_spell_test("xviiie"), 0);
  EXPECT_EQ(fppf_spell_test("Aaah"), 1);
  EXPECT_EQ(fppf_spell_test("maison"), 0);
  EXPECT_EQ(fppf_word_gender(), 0);
}

TEST(FppfReaders, TheReadersAppendToWhatTheOutputHolds) {
  char out[64] = "avant ";
  // The count covers the added words alone: the result is 1, although the buffer then holds two
  // words.
  EXPECT_EQ(fppf_read_hour(out, sizeof out, "12h"), 1);
  EXPECT_STREQ(out, "avant midi ");
}

// "consumed" counts characters of the Windows-1252 text without the delimiter. There "²" and "°"
// are one byte each, so "cm² " gives 3 and "°C " gives 2.
struct UnitCase {
  const char* input;  // UTF-8, with its delimiter
  int singular;
  const char* output;
  int words;
  int consumed;
};

TEST(FppfUnits, EveryCaseOfTheTable) {
  // In a compound only the first unit takes the plural: "kilomètres heure", "newtons mètre". The
  // singular flag changes that first unit. A full stop or comma after the unit is left for the
  // caller, so "km/h. " still consumes 4. Text that is not a unit up to its delimiter, as "kg25",
  // gives no words, no output and 0 consumed. Case matters for some units: "GHz" and "ghz" are
  // both read, but "°c" is refused.
  const std::vector<UnitCase> cases = {
      {"km/h ", 0, "kilomètres heure ", 2, 4},
      {"km/h. ", 0, "kilomètres heure ", 2, 4},
      {"km/h ", 1, "kilomètre heure ", 2, 4},
      {"m/s2 ", 0, "mètres par seconde carré ", 4, 4},
      {"kg ", 0, "kilogrammes ", 1, 2},
      {"kg ", 1, "kilogramme ", 1, 2},
      {"GHz ", 0, "Gigahertz ", 1, 3},
      {"ghz ", 0, "gigahertz ", 1, 3},
      {"m-2 ", 0, "mètres exposant moins deux ", 4, 3},
      {"m4 ", 0, "mètres exposant quatre ", 3, 2},
      {"N.m ", 0, "newtons mètre ", 2, 3},
      {"°C ", 0, "degrés Celsius ", 2, 2},
      {"cm² ", 0, "centimètres carré ", 2, 3},
      {"kWh, ", 0, "kilowatts heure ", 2, 3},
      {"kg25 ", 0, "", 0, 0},
      {"xyz ", 0, "", 0, 0},
      {"°c ", 0, "", 0, 0},
      {"abcdefg ", 0, "", 0, 0},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.input);
    char out[1024] = "";
    // Starts at a value no row expects. The refused texts expect 0, so a scanner that returned
    // without setting the count would fail there.
    int consumed = -1;
    const int words = unf_run(out, sizeof out, cp1252(c.input).c_str(), c.singular, &consumed);
    EXPECT_EQ(utf8(out), c.output);
    EXPECT_EQ(words, c.words);
    EXPECT_EQ(consumed, c.consumed);
  }
}

}  // namespace
