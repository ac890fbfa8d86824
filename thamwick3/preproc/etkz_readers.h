// The English readers of the pre-processor: numbers, ordinals, digits,
// decimals, fractions, money, roads and words; clock times, durations,
// dates, years and telephone numbers.
//
// Each reader appends English words, every word followed by one blank, to
// the caller's output (capacity cap, terminator included) and returns the
// number of markup tokens it added ("( " and ") " count; a word ending in a
// hyphen or in "o'" joins the next one into one token). Every reader stops
// adding before the output reaches UCS_READING_BOUND (1020) characters,
// whatever it is given: a digit run of any length, an amount, a road or a
// telephone number. Texts are Windows-1252.
//
// Several readings depend on the voice's country: ETKZ_COUNTRY_USA reads
// American English, any other country British English.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ucs_date.h"

inline constexpr int ETKZ_COUNTRY_USA = 850;

// Flags of the number speller (combinable).
enum EtkzNumberFlag : int {
  ETKZ_ORDINAL = 1,  // the last word is ordinal ("thousandth", "first")
  ETKZ_PLURAL = 2,   // the last word is plural ("hundreds", "nineties")
  ETKZ_YEAR = 4,     // a four-digit number with a hundreds digit is read in hundreds
  ETKZ_ZERO_O = 8,   // a final zero reads "o'" (digit reader: a zero digit reads "0")
  ETKZ_GROUPED = 16  // no "hundred and" in a group; "0" before a last digit; closed by ")"
};

// The first length characters of digits (leading zeros skipped) as one
// number of any length, with the flags.
int etkz_number_words(char* out, size_t cap, const char* digits, size_t length, int flags);
// The digits one by one, bracketed when there are several; zero_o: a zero
// before the last digit reads "o'" and joins the next word.
int etkz_digit_words(char* out, size_t cap, const char* digits, size_t length, int flags, bool zero_o);

// A cardinal: up to four digits as a number (in hundreds: 1984 is nineteen
// hundred and eighty-four), a lone 0 "zero", anything else digit by digit.
int etkz_read_cardinal(char* out, size_t cap, const char* digits);
int etkz_read_ordinal(char* out, size_t cap, const char* digits);
// A word: inner capitals lowered, accented letters folded to ASCII.
int etkz_append_word(char* out, size_t cap, const char* word);
// A decimal number, every drop character removed first.
int etkz_read_decimal(char* out, size_t cap, const char* text, char drop);
// A decimal number of the decimal rule ("o'point five").
int etkz_read_decimal_number(char* out, size_t cap, const char* text);
// Decades and plural numbers (1990s, 70's).
int etkz_read_plural_number(char* out, size_t cap, const char* text);
// A fraction a/b; a numerator other than one takes the plural denominator.
int etkz_read_fraction(char* out, size_t cap, const char* text);
// An amount with its currency sign or code and maybe a scale word.
int etkz_read_money(char* out, size_t cap, const char* text);
// A road number; code: A or a (the letter A), R route, f freeway, h
// highway, i interstate, r road, e n s w (a direction after the number).
int etkz_read_road(char* out, size_t cap, const char* text, char code);
// A name between a title and a street type; returns the words written.
int etkz_read_context_abbrev(char* out, size_t cap, const char* text);

// True for "ATB", "ETI" and words with a run of three equal vowels.
bool etkz_needs_spelling(const char* word);
// 1 all capitals, 2 all small letters, 3 a capital then small letters,
// else 0 (dashes, apostrophes and blanks not looked at).
int etkz_word_case(const char* word);

// A clock time h:mm[:ss], read by the country's custom.
int etkz_read_hour(char* out, size_t cap, const char* text, int country);
// A duration h:mm[:ss].
int etkz_read_duration(char* out, size_t cap, const char* text);
// A telephone number.
int etkz_read_phone(char* out, size_t cap, const char* text);
// A date of the digit classifier, in the country's order.
int etkz_read_date(char* out, size_t cap, const DateFields& date, int country);
// A range a-b of years.
int etkz_read_date_interval(char* out, size_t cap, const char* text);
// A date with day and month names (lower-cased text).
int etkz_read_word_date(char* out, size_t cap, const char* text);
// A date written day first ("3 March 1990", "Monday, 3rd June"): the
// weekday, "the third of March", the year.
int etkz_read_day_first_date(char* out, size_t cap, const char* text);
// A year.
int etkz_read_year(char* out, size_t cap, const char* text);
// A year of 2010-2099 in pairs, as a year's place asks ("twenty twenty");
// other years as etkz_read_year.
int etkz_read_year_in_pairs(char* out, size_t cap, const char* text);

// The readers in the forms the text utilities and the digit classifier
// call them.
int etkz_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*);
int etkz_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int);
int etkz_word_reader(char* out, size_t cap, const char* word);
