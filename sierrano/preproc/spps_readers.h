// The Spanish number, date and money readers of the pre-processor.
//
// Each reader appends Spanish words, every word followed by one blank, to
// the caller's output (capacity cap, terminator included) and returns the
// number of words it added. Every reader stops adding before the output
// reaches UCS_READING_BOUND (1020) characters, whatever it is given: a
// digit run of any length, an amount, a date. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <string>

// The gender a number is read in: alone ("uno"), before a feminine noun
// ("una", "doscientas"), before a masculine noun ("un").
enum SppsGender : int { SPPS_NEUTRAL = 0, SPPS_FEMININE = 1, SPPS_MASCULINE = 2 };

// The digits of text as a cardinal (every "-" before the first digit reads
// "menos"; no digit or only zeros read "cero"); with_de adds "de". Numbers
// of more than 24 digits are read digit by digit.
int spps_read_cardinal(char* out, size_t cap, const char* text, int gender, int with_de);
// The digits of text as an ordinal (zeros before the first other digit
// skipped; none left reads "cero"). Numbers of more than 24 digits are read
// digit by digit.
int spps_read_ordinal(char* out, size_t cap, const char* text, int plural, int feminine);

// The gender of the noun word after a number: SPPS_NEUTRAL (not a noun, or
// no ending tells), SPPS_FEMININE or SPPS_MASCULINE.
int spps_noun_gender(const char* word);
// A word as it is spoken: accented letters folded to the five Spanish
// accented vowels, ligatures spelled out, apostrophes and dashes turned
// into blanks (each one more word). spps_read_word is the word reader
// handed to the text utilities.
int spps_fold_word(char* out, size_t cap, const char* word);
int spps_read_word(char* out, size_t cap, const char* word);
// True for "ATB" and for words with a run of three equal vowels, which are
// spelled rather than read.
bool spps_is_vowel_run(const char* word);

// h:mm or hHmm, a time of day.
int spps_read_time(char* out, size_t cap, const char* text);
// h:mm or h:mm:ss, a duration.
int spps_read_duration(char* out, size_t cap, const char* text);
// d/m or d/m/y, read day, month, year (date_order is not consulted: the
// scanner only takes dates written day first).
int spps_read_date(char* out, size_t cap, const char* text, const char* date_order);
// yyyy-yyyy: both years, "a" between them (a span).
int spps_read_year_range(char* out, size_t cap, const char* text);
// A decimal number (thousands_char dropped, "," before the decimals): the
// integer part, then "coma" and the decimals (digit by digit when there
// are more than two or they start with 0; else a cardinal in the gender).
int spps_read_decimal(char* out, size_t cap, const char* text, int gender, int with_de, char thousands_char);
// A number in scientific notation (mantissa, E, exponent).
int spps_read_sci(char* out, size_t cap, const char* text);
// An amount of money with its currency sign or code, and maybe an English
// scale word (million, billions ...).
int spps_read_money(char* out, size_t cap, const char* text, char decimal_char);
// An amount (digits, thousands points, decimal_char before the decimals)
// in a currency whose names are given (singular, plural, hundredth
// singular and plural; null: no currency word), with a scale word's
// reading ("" for none) between the number and the currency.
int spps_read_amount(char* out, size_t cap, const char* text, char decimal_char, const char* scale,
                     const char* const* names);
// The names of a currency written by its code (EUR, CHF ...; any case),
// null for a code not known.
const char* const* spps_code_currency(const char* code);
// An amount followed by "M" (millions) or "k" (thousands) and a currency
// sign (1,5 M€, 50 k€).
int spps_read_scaled_money(char* out, size_t cap, const char* number, char scale, const char* const* names);
// A clock time followed by a.m. or p.m. (after_noon): the hour, its
// minutes and the part of the day (cinco de la tarde).
int spps_read_day_time(char* out, size_t cap, const char* text, bool after_noon);
// A telephone number: two-digit groups as numbers, others digit by digit.
int spps_read_phone(char* out, size_t cap, const char* text);

// Word lists: whether a word ends in the given letters; whether a
// non-empty word is in a list ended by ""; whether a noun of the list is
// there in the singular or in its plural in -s or -es.
bool spps_ends_with(const std::string& word, const char* end);
bool spps_listed(const std::string& word, const char* const* list);
bool spps_listed_noun(const std::string& word, const char* const* list);

// Roman numerals and numbers in their context.
// The gender of a given name: feminine for the names in -a and those
// listed, masculine for the others.
int spps_name_gender(const char* name);
// A noun after which a roman numeral numbers what it names (siglo V,
// capítulo X), and one before which a one-letter numeral is an ordinal
// (V centenario); singular or plural, any case.
bool spps_is_numbered_noun(const char* word);
bool spps_is_ordinal_noun(const char* word);
// True for the words before which an ordinal keeps its full form (de, y,
// en ...): an ordinal before any other word is taken to qualify a noun.
bool spps_is_linking_word(const char* word);
// A noun that a number of degrees measures (latitud, temperatura), a
// determiner (la, su, este), the name of a month; any case.
bool spps_is_degree_noun(const char* word);
bool spps_is_determiner(const char* word);
bool spps_is_month_name(const char* word);
// A roman numeral's value read in the gender of the noun or name it
// belongs to: up to ten an ordinal (primero, segunda; primer and tercer
// when apocope, before a masculine noun), above ten a cardinal (siglo
// veintiuno after the noun).
int spps_read_roman_value(char* out, size_t cap, int value, int gender, bool apocope);
// An ordinal before a masculine singular noun: primer, tercer (also
// vigésimo primer); the other ordinals as spps_read_ordinal.
int spps_read_ordinal_before_noun(char* out, size_t cap, const char* digits);
// The reading of the unit after "/" that an amount is shared by (mes: al
// mes), null for none.
const char* spps_per_unit(const char* unit);

// The number readers in the form the text utilities call them
// (UcsNumberReader: option_a the gender, option_b with_de;
// UcsOrdinalReader: option_a plural, option_b feminine).
int spps_cardinal_reader(char* out, size_t cap, const char* digits, int gender, int with_de, const char*,
                         const char*);
int spps_ordinal_reader(char* out, size_t cap, const char* digits, const char* const* table, int plural,
                        int feminine);
