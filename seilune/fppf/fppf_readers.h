// The French readers of the pre-processor: numbers, ordinals, clock times,
// durations, dates, fractions, decimals, scientific notation, money,
// abbreviations and words.
//
// Each reader appends to the caller's output (capacity cap, terminator
// included) and returns the number of words it appended (markup groups in
// square brackets or braces are not words). Numbers mostly stay digit
// strings: the later modules of the French chain read digits; the readers
// add the words around them ("heures", "virgule", month and currency
// names). Every reader writes through the bounded reading output of
// global/lib_ucs: whatever it is given, the output stays below
// UCS_READING_BOUND (1020) characters and NUL-ended. Texts are
// Windows-1252.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ppx_reading_mode.h"
#include "global/lib_ucs/ucs_date.h"

// The digits of the text (other characters dropped) and one blank; with
// feminine set, 21, 31, 41 and 51 read "vintéune" ...; a number of more
// than 12 significant digits is cut into groups of nine before
// " milliards " from the right. with_de adds "de".
int fppf_read_cardinal(char* out, size_t cap, const char* digits, int feminine, int with_de);
// A digit run and its suffix (lower case): "1er" premier, "2nde" seconde,
// "3e" troisième, "21e" 21e, "21èmes" 21ème, "7bre" septembre; any other
// form through the general token reader.
int fppf_read_ordinal(char* out, size_t cap, const char* token);
// The word with its accented capitals and rare letters folded (È è, Á a,
// Œ oe, ß b, apostrophe variants '), then one blank. 1.
int fppf_append_word(char* out, size_t cap, const char* word);
// The same; "mail" reads "mèïl".
int fppf_read_word(char* out, size_t cap, const char* word);

// Clock time (h:mm, hhHmm): "minuit", "midi", "et quart", "et demi".
int fppf_read_hour(char* out, size_t cap, const char* token);
// h:mm or h:mm:ss as a duration ("1 heure 20 minutes").
int fppf_read_duration(char* out, size_t cap, const char* token);
// A date record: day ("premier" for 1), month name, year (0-9 read 200x,
// 10-30 read 20xx).
int fppf_read_date(char* out, size_t cap, const DateFields& date);
// The two numbers of an interval, and each group of a telephone number.
int fppf_read_date_interval(char* out, size_t cap, const char* token);
int fppf_read_phone(char* out, size_t cap, const char* token);
// n/d: "trois-quarts", "un-demi", "12 quarts".
int fppf_read_fraction(char* out, size_t cap, const char* token);
// A decimal number: the integer part, "virgule", the decimals (up to three
// as a number, more digit by digit); thousands is dropped.
int fppf_read_decimal(char* out, size_t cap, const char* token, char thousands);
// [+-]mantissa E [+-]exponent: "fois dix exposant"; without an E the token
// is read as a decimal number.
int fppf_read_scientific(char* out, size_t cap, const char* token);
// An amount with its currency and maybe a multiplier (million, milliards).
int fppf_read_money(char* out, size_t cap, const char* token, char decimal);
// A day and a month in digits as a date ("3", "5": "3 mai"; the first
// "premier"); 0 words for fields out of range.
int fppf_read_day_month(char* out, size_t cap, const char* day, const char* month);
// An amount in euros with a scale letter: 'k' thousands ("50 mille
// euros"), 'M' millions, 'G' milliards ("1,5 million d'euros").
int fppf_read_scaled_money(char* out, size_t cap, const char* amount, char scale);
// An amount with an ISO currency code after or before it (CHF, GBP ...):
// the number, the currency's name, the cents as a number; 0 words for a
// code without a name.
int fppf_read_coded_money(char* out, size_t cap, const char* amount, const char* code);
// The name of a currency code (ucs_currency_code): singular or plural, main
// unit or sub-unit; 0 words for a code without a name.
int fppf_currency_name(char* out, size_t cap, int code, int plural, int sub_unit);

// An ordinary word of the word scanner: the unit table (U level above 1),
// the abbreviation table (by lookup, the word or the text it came from),
// web-mail names, spelled tokens ("NB" when nb is set), else the word.
int fppf_read_abbrev(char* out, size_t cap, const char* token, const char* lookup, const PpxReadingMode& mode,
                     int full_typography, int nb);
// 1 when the token is spelled letter by letter (a listed acronym, or a run
// of three equal vowels that is not a numeral such as "xiiie").
int fppf_spell_test(const char* token);
// Words have no gender here: 0.
int fppf_word_gender();

// The readers in the forms the text utilities call them.
int fppf_cardinal_reader(char* out, size_t cap, const char* digits, int feminine, int with_de, const char*,
                         const char*);
int fppf_ordinal_reader(char* out, size_t cap, const char* digits, const char* const* table, int, int);
int fppf_date_reader(char* out, size_t cap, const DateFields& date, void*, void*, int);
int fppf_interval_reader(char* out, size_t cap, char* work, size_t work_cap, const char* token);
int fppf_hour_reader(char* out, size_t cap, const char* token, void*, int);
int fppf_phone_reader(char* out, size_t cap, char* work, size_t work_cap, const char* token);
int fppf_fraction_reader(char* out, size_t cap, char* work, size_t work_cap, const char* token);
int fppf_decimal_reader(char* out, size_t cap, char* work, size_t work_cap, const char* token, void*, void*, int,
                        char thousands);

// The general token reader with the French arguments (letter, symbol and
// digit names, these readers, no known words, "ahtt" for the at sign).
int fppf_read_token(char* out, size_t cap, const char* token, const PpxReadingMode& mode);

// Words appended since length start of out.
int fppf_words_since(const char* out, size_t start);
