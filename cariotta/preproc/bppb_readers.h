// The Brazilian Portuguese readers of numbers, dates, times, money,
// telephone numbers and words.
//
// Each reader appends Portuguese words to the caller's output (capacity
// cap, terminator included) and returns the number of words it added. The
// cardinal and ordinal readers separate their words by single blanks and
// leave none after the last word (their callers add it); the other readers
// end every word with a blank. Every reader writes word by word through
// the bounded reading output: it stops adding before the output reaches
// UCS_READING_BOUND (1020) characters, whatever it is given, and counts
// only the words it wrote. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The words of a reading being built: every piece added is split at its
// blanks, so pieces may carry blanks of their own on either side.
class BppbReading {
 public:
  void add(const char* piece);
  void add(const std::string& piece) { add(piece.c_str()); }
  bool empty() const { return m_words.empty(); }
  // The words, blank-separated, with a blank after the last when asked.
  std::string text(bool trailing_blank) const;
  // Appends the words to out one by one (bounded); the words written.
  int write(char* out, size_t cap, bool trailing_blank) const;

 private:
  std::vector<std::string> m_words;
};

// The digits of text as three-digit groups, most significant first:
// non-digits dropped, leading zeros skipped, at most 16 significant digits
// kept (the rest dropped); empty for a number that is all zeros.
std::string bppb_group_digits(const char* text);
// One group of three digits ("100" is "cem"), without a trailing blank.
std::string bppb_read_hundreds(const char* group, int feminine);

// The cardinal of the digits of text (other characters ignored): "zero"
// for none or only zeros; feminine units and hundreds when asked; with_de
// puts "de" after a round number of millions and above.
std::string bppb_cardinal_text(const char* text, int feminine, int with_de);
int bppb_read_cardinal(char* out, size_t cap, const char* digits, int feminine, int with_de);
// The ordinal of the digits of text, feminine when asked.
int bppb_read_ordinal(char* out, size_t cap, const char* digits, int feminine);

// 1 when the noun after a number is feminine, else 0: the gender of the
// grammatical lexicon where the noun is there, else its ending's.
int bppb_noun_is_feminine(const char* word);
// 1 when a noun is feminine by its ending, else 0.
int bppb_feminine_by_ending(const char* word);
// The word as it is spoken: A-Z lower-cased after the first letter, the
// accented capitals of Portuguese lower-cased, other accented letters
// folded, apostrophes and hyphens turned into blanks (each one more word);
// a blank ends the word. bppb_read_word is the word reader of the text
// utilities.
int bppb_plain_word(char* out, size_t cap, const char* word);
int bppb_read_word(char* out, size_t cap, const char* word);
// True for "ATB" and for words with a run of three equal vowels (any
// case), which are spelled rather than read.
bool bppb_is_nonword(const char* word);

// An amount of money with a scale word after the number (R$ 1 milhão, US$
// 3 bilhões, R$ 50 mil): the number, the scale word, "de" after milhão and
// the others, and the currency's plural.
int bppb_read_scaled_money(char* out, size_t cap, const char* text);
// An amount (digits and a decimal comma) in the currency of a code (EUR,
// USD, BRL, GBP, CHF, MXN).
int bppb_read_coded_money(char* out, size_t cap, const char* number, const char* code);
// A number of hours (2h): the feminine cardinal and hora or horas.
int bppb_read_hours(char* out, size_t cap, const char* digits);

// Roman numerals in context: a given name's gender (1 feminine: the names
// in -a and those listed), the nouns a numeral numbers after them (século
// V) and before them (V centenário), any case, singular or plural.
int bppb_name_is_feminine(const char* name);
bool bppb_is_numbered_noun(const char* word);
bool bppb_is_ordinal_noun(const char* word);
// A noun that a number of degrees measures (latitude, temperatura), the
// name of a month; any case.
bool bppb_is_degree_noun(const char* word);
bool bppb_is_month_name(const char* word);
// A roman numeral's value: up to ten an ordinal, above ten a cardinal, in
// the gender given.
int bppb_read_roman_value(char* out, size_t cap, int value, int feminine);


// h:mm or hHmm, a time of day.
int bppb_read_hour(char* out, size_t cap, const char* text);
// h:mm or h:mm:ss, a duration.
int bppb_read_duration(char* out, size_t cap, const char* text);
// d/m/yy, d/m/yyyy or d/mm.
int bppb_read_numeric_date(char* out, size_t cap, const char* text);
// A date with the month in words. mode 0: weekday, day, month [year];
// mode 1: day, month [year]; mode 2: month [year]. Returns 0 (nothing
// written) when the weekday or the month is not found.
int bppb_read_word_date(char* out, size_t cap, const char* text, int mode);
// yyyy-yyyy: both years, "a" between them (a span).
int bppb_read_year_range(char* out, size_t cap, const char* text);
// A decimal number (thousands_separator dropped, "," before the
// decimals): the integer part, then "vírgula" and the decimals (digit by
// digit when there are more than two or they start with 0; else a
// cardinal, feminine and with "de" when asked).
int bppb_read_decimal(char* out, size_t cap, const char* text, int feminine, int with_de, char thousands_separator);
// A number with an exponent (1,5E-3).
int bppb_read_scientific(char* out, size_t cap, const char* text);
// An amount of money with its currency sign or code.
int bppb_read_money(char* out, size_t cap, const char* text);
// A telephone number: country and area codes, then the local number digit
// by digit; a non-geographic number (0800 ...) its prefix as a code, then
// the rest digit by digit.
int bppb_read_phone(char* out, size_t cap, const char* text);

// The number readers in the form the text utilities call them
// (UcsNumberReader: option_a feminine, option_b with_de; UcsOrdinalReader:
// option_b feminine).
int bppb_cardinal_reader(char* out, size_t cap, const char* digits, int feminine, int with_de, const char*,
                         const char*);
int bppb_ordinal_reader(char* out, size_t cap, const char* digits, const char* const* table, int option_a,
                        int feminine);
