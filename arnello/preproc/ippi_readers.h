// The Italian readers of numbers, dates, times, telephone numbers and sums
// of money.
//
// Each reader appends the spoken words of one token to an IppiText, in the
// expansion markup of the token senders: blank-separated words, groups
// opened by "( " or "(FW " and closed by ") ", "{FW}" tags. It returns the
// number of pieces it appended: each word, "( ", "(FW " and ") " counts
// one; a word joined to the one before it ("venti" and "tré" of ventitré)
// still counts one, and the elision of "cento" counts one less. A reading
// stays below the IppiText's bound: a number whose whole reading does not
// fit is read digit by digit, as far as it fits, and every group that was
// opened is closed.
//
// The readers trust the shapes of the tokens the scanners hand them, but
// read only digits where digits are expected: any other character ends a
// run of digits.
#pragma once

#include <cstddef>

#include "arnello/preproc/ippi_text.h"

// The form a final "uno" takes before the word that follows a number.
enum IppiWordClass {
  kIppiClassAsIs = 0,       // "uno" (and any number not followed by a word)
  kIppiClassFeminine = 1,   // "una"
  kIppiClassMasculine = 2,  // "un"
  kIppiClassElided = 3,     // "un'"
  kIppiClassFunction = 4,   // "uno": the word is a function word
};

// ippi_read_digits flags.
inline constexpr int kIppiLastAsOrdinal = 1;  // the last digit as an ordinal stem
inline constexpr int kIppiZeroInString = 8;   // a zero digit read by index 20 of the digit names

// The words of the first length characters of a digit string; an ordinal
// ends with the ordinal stem of its last word, without ending letter.
int ippi_number_words(IppiText& out, const char* digits, int length, bool ordinal);

// "(FW ", the number (thousands points removed), ") " and, when asked,
// "de ". The class is the form of a final "uno".
int ippi_read_cardinal(IppiText& out, const char* text, int word_class = kIppiClassAsIs, bool with_de = false);

// The first length digits one by one, in "( " ... ") " when there are two
// or more.
int ippi_read_digits(IppiText& out, const char* digits, int length, int flags);

// "(FW ", the name of each digit of text (other characters are skipped),
// ") ".
int ippi_read_digit_group(IppiText& out, const char* text);

// "(FW ", the ordinal of the leading digits of text with its ending
// (masculine or feminine, singular or plural), ") ".
int ippi_read_ordinal(IppiText& out, const char* text, bool plural, bool feminine);
// The ordinal stem of the leading digits of text and the ending letter.
int ippi_ordinal_stem(IppiText& out, const char* text, char ending);

// The class (IppiWordClass) of the word that follows a number.
int ippi_article_class(const char* word);

// A number with a decimal comma: "( ", the integer part, "{FW} virgola "
// and the decimal part (one or two digits read as a number of the class,
// with "de " when asked; a longer one digit by digit), ") ". Characters
// equal to thousands are dropped first.
int ippi_read_decimal(IppiText& out, const char* text, int word_class, bool with_de, char thousands);
// A number with an exponent ("1,5E-3").
int ippi_read_scientific(IppiText& out, const char* text);

// A time of day ("12:30", "8h15").
int ippi_read_hour(IppiText& out, const char* text);
// A duration ("1:20:30", "25:10").
int ippi_read_duration(IppiText& out, const char* text);
// A date: day, month name, optional year.
int ippi_read_date(IppiText& out, const char* text);
// Two years ("1990-1995").
int ippi_read_year_span(IppiText& out, const char* text);
// A telephone number, group by group.
int ippi_read_phone(IppiText& out, const char* text);

// A sum of money: the amount, the currency's unit and cents names, and a
// "million" or "billion" word of the text.
int ippi_read_money(IppiText& out, const char* text, char decimal);
// The unit name (or the cents name) of a currency code, singular or
// plural: 1, or 0 (nothing appended) for a code without names.
int ippi_currency_name(IppiText& out, int code, bool plural, bool cents);

// The number and ordinal readers of the text utilities' token reading
// (ucs_readers.h): a cardinal of class 0 without "de ", and a masculine
// singular ordinal.
int ippi_cardinal_callback(char* out, size_t cap, const char* digits, int option_a, int option_b, const char* text_a,
                           const char* text_b);
int ippi_ordinal_callback(char* out, size_t cap, const char* digits, const char* const* table, int option_a,
                          int option_b);
