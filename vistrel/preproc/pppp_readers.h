// The Polish number, date, time and money readers of the pre-processor.
//
// Each reader appends Polish words, every word followed by one blank, to
// the caller's output (capacity cap, terminator included) and returns the
// number of words it wrote. Every reader stops adding before the output
// reaches UCS_READING_BOUND (1020) characters, whatever it is given: a
// digit run of any length, an amount, a date. Texts are ISO-8859-2.
#pragma once

#include <cstddef>
#include <string>

// Genders and cases of the readers: 2 is feminine, 1 neuter, any other
// value masculine. The ordinal reader knows every case in the singular
// and, for the denominators of fractions, the genitive plural; the oblique
// cardinal reader the genitive, dative, instrumental and locative.
enum PpppGender : int { PPPP_MASCULINE = 0, PPPP_NEUTER = 1, PPPP_FEMININE = 2 };
enum PpppCase : int {
  PPPP_NOMINATIVE = 0,
  PPPP_GENITIVE = 1,
  PPPP_DATIVE = 2,
  PPPP_ACCUSATIVE = 3,
  PPPP_INSTRUMENTAL = 4,
  PPPP_LOCATIVE = 5,
  PPPP_GENITIVE_PLURAL = 6
};

// The count class of a number, which chooses the form of a counted word.
enum PpppCountClass : int { PPPP_COUNT_NONE = 0, PPPP_COUNT_ONE = 1, PPPP_COUNT_FEW = 2, PPPP_COUNT_MANY = 3 };

// The digits of text (other characters skipped, leading zeros ignored) as
// a cardinal in the nominative; numbers of more than 27 digits lose their
// leading digits, no digit or only zeros read "zero".
int pppp_read_cardinal(char* out, size_t cap, const char* digits, int gender);
// The digits of text as a singular ordinal in the case and gender; at most
// 18 digits are read.
int pppp_read_ordinal(char* out, size_t cap, const char* digits, int grammatical_case, int gender);
// 0 none (no digit, or all zeros), 1 one, 2 few, 3 many.
int pppp_plural_class(const char* digits);
// The digits as a cardinal in the case and gender ("pięciu", "dwóch
// tysięcy", "trzema", "dwudziestu jeden"); the nominative and accusative,
// and numbers of a billion and more, read as pppp_read_cardinal.
int pppp_read_cardinal_case(char* out, size_t cap, const char* digits, int grammatical_case, int gender);
// The front of a compound word that a number makes (dwu-letni, pięćdziesięcio-lecie,
// stu-lecie, tysiąc-lecie): empty for 0 and above 1000.
std::string pppp_compound_prefix(const char* digits);
// A common fraction: "pół" for 1/2, else the numerator as a feminine
// cardinal and the denominator as a feminine ordinal in the form the
// numerator asks ("jedna trzecia", "trzy czwarte", "pięć ósmych").
int pppp_read_fraction(char* out, size_t cap, const char* numerator, const char* denominator);

// The readers in the shape the text utilities call them (UcsNumberReader,
// UcsOrdinalReader): a cardinal and an ordinal, masculine nominative.
int pppp_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*);
int pppp_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int);

// "day sep month sep year [r.]": the day as an ordinal in the case, the
// genitive month name, then the year (pppp_read_date_year).
int pppp_read_date(char* out, size_t cap, const char* text, int grammatical_case);
// The year at the start of text (two digits completed to 19xx or 20xx) as
// the genitive ordinal, followed by "roku" when "r.", "rok" or "roku"
// follows its digits.
int pppp_read_date_year(char* out, size_t cap, const char* text);
// "day month-word [year]" after a token of last_kind with text last_text.
int pppp_read_month_date(char* out, size_t cap, const char* text, int last_kind, const char* last_text);
// A year with "r.", "rok" or "roku" before or after it; after a month's
// name, alone or after its day, in the genitive ("11 listopada 1918
// roku").
int pppp_read_year(char* out, size_t cap, const char* text, int last_kind, const char* last_text);
// A clock time or a duration, told by the token before and by its form.
int pppp_read_time(char* out, size_t cap, const char* text, int last_kind, const char* last_text);
int pppp_read_clock(char* out, size_t cap, const char* text, bool after_preposition);
// A full hour of the clock written as a bare number ("o 7 rano"): the
// feminine ordinal, after the words of a clock time (o, od, do, godzinie
// ...) in the genitive, which is also its locative, else in the
// nominative ("7 rano").
int pppp_read_hour(char* out, size_t cap, const char* digits, int last_kind, const char* last_text);
int pppp_read_duration(char* out, size_t cap, const char* text);
// An amount with its currency sign or code ("." already removed); a price
// in złote, euro or dollars with two decimals reads its whole units and its
// grosze or cents ("trzy złote pięćdziesiąt groszy").
int pppp_read_money(char* out, size_t cap, const char* token);
// The same in a case: in the genitive (after od, do ...) the amount and
// its currency ("od pięciu złotych", "do trzech złotych pięćdziesięciu
// groszy").
int pppp_read_money_case(char* out, size_t cap, const char* token, int grammatical_case);
// A decimal number whose thousands mark is thousands.
int pppp_read_decimal(char* out, size_t cap, const char* number, char thousands);
// The same in a case: in the genitive (after około, do, od ...) both parts
// and the denominator ("dziewięciu i ośmiu dziesiątych"); other cases read
// as the nominative.
int pppp_read_decimal_case(char* out, size_t cap, const char* number, char thousands, int grammatical_case);
// A number in scientific notation: mantissa, e, exponent.
int pppp_read_scientific(char* out, size_t cap, const char* token);
// A telephone number: each digit run, its leading zeros one by one.
int pppp_read_phone(char* out, size_t cap, const char* text);

// Whether a word is spelled rather than read: "WWW", words of consonants
// only, and words with a run of three equal vowels ("iiii" for i); never
// the one-letter words w and z.
bool pppp_should_spell(const char* word);
// The word and a blank; the word lower-cased and a blank (the word reader
// of the text utilities). Both return the words written (1, or 0 when the
// output is full).
int pppp_append_word(char* out, size_t cap, const char* word);
int pppp_read_word(char* out, size_t cap, const char* word);
