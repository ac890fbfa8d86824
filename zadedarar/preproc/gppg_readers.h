// The German number, word, time, date, year and money readers of the
// pre-processor.
//
// Each reader appends German words in the pronunciation spelling, every
// word followed by one blank, to the caller's output (capacity cap,
// terminator included) and returns the number of words it added. Every
// reader stops adding before the output reaches UCS_READING_BOUND (1020)
// characters, whatever it is given: a digit run of any length, an amount,
// a date. Texts are Windows-1252. The readers work on copies of their own:
// what they are given is never changed.
//
// (a, b), the ordinal form, are the context's ordinal_weak and
// ordinal_nominative: (0, 0) "^erstens", (0, 1) "^erster", (1, 0)
// "^ersten", (1, 1) "^erste".
#pragma once

#include <cstddef>

// The digits at the start of text (thousands points skipped) as a
// cardinal; leading zeros read "n^ull" each. Numbers of more than 24
// digits (past the last scale word) are read digit by digit.
int gppg_read_cardinal(char* out, size_t cap, const char* digits);
// n (1 to 3) digits as one group of a larger number at its scale (0 units,
// 1 thousands, 2 millions ...; -1 for a number of at most three digits
// standing alone): 1 when it wrote the group, 0 for a group of value 0
// (which reads "n^ull" alone).
int gppg_read_group(char* out, size_t cap, const char* digits, int n, int scale);
// The digits at the start of text as an ordinal in the form (a, b).
int gppg_read_ordinal(char* out, size_t cap, const char* digits, int a, int b);
// A word as it is spoken (gppg_normalise_word): the word reader of the
// text utilities.
int gppg_read_word(char* out, size_t cap, const char* word);
// The word with its capitals after the first lower-cased, its accented
// letters folded to the German ones and its apostrophes and dashes made
// word breaks.
int gppg_normalise_word(char* out, size_t cap, const char* word);
// A number with a decimal comma (thousands_separator dropped): the integer
// part, "komma" and the fraction (digit by digit when it has more than two
// digits, else a cardinal).
int gppg_read_decimal(char* out, size_t cap, const char* text, char thousands_separator);
// A number in scientific notation: sign, mantissa, "mal z^ehn hoch", the
// exponent.
int gppg_read_sci_number(char* out, size_t cap, const char* text);
// The digit runs of text: a run of two digits but "00" as a cardinal, any
// other digit by digit.
int gppg_read_digit_pairs(char* out, size_t cap, const char* text);

// h:mm[:ss] as a clock time ("s^ieben Uhr f^ünf").
int gppg_read_clock_time(char* out, size_t cap, const char* text);
// h:mm[:ss] as a duration ("f^ünf_und_zwanzig Stunden und dr^eißig Minuten").
int gppg_read_duration(char* out, size_t cap, const char* text);
// Day, month (as ordinals in the form (a, b), the strong nominative one
// when both are 0) and maybe a year.
int gppg_read_numeric_date(char* out, size_t cap, const char* text, int a, int b);
// A year as it is spoken ("n^eun_zehn hundert v^ier_und_achtzig",
// "zwei_t^ausend dr^ei").
int gppg_read_year(char* out, size_t cap, const char* digits);
// A year of a date: a four-digit year as hundreds ("n^eun_zehn hundert n^ull
// f^ünf"), one from 2000 on as gppg_read_year.
int gppg_read_year4(char* out, size_t cap, const char* digits);
// Two years, each as hundreds.
int gppg_read_year_range(char* out, size_t cap, const char* text);
// A date with names, lower-cased and without commas and points: maybe a
// weekday, the day as an ordinal in the form (a, b), the month, maybe a
// year.
int gppg_read_named_date(char* out, size_t cap, const char* text, int a, int b);
// An amount of money with its currency sign or code and maybe a scale word
// (million, millions, billion, billions), the decimal separator given.
int gppg_read_money(char* out, size_t cap, const char* text, char decimal_separator);
// The name of a currency by its code (ucs_currency_code): main unit or
// sub-unit, singular or plural. 1, or 0 for a code without a name.
int gppg_currency_name(char* out, size_t cap, int code, int plural, int sub);

// The number readers in the form the text utilities call them.
int gppg_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*);
int gppg_ordinal_reader(char* out, size_t cap, const char* digits, const char* const* table, int a, int b);
