// The word lists of ordinals, dates and clock times, in DOS code page 866:
// written in readable UTF-8 in volgrin_ordinal_texts.txt, which the build
// turns into these arrays (kvx_ppx_texts ... CP866).
#pragma once

// Ordinal endings by stem and gender (rows) and case (columns).
extern const char* const volgrin_ordinal_forms[12][6];
// Endings written after a number and a hyphen, with the forms they stand
// for.
extern const char* const volgrin_ordinal_suffixes[34][2];
extern const char* const volgrin_numbered_nouns[1];
// Masculine names in the genitive that end in -а or -я, as a feminine
// name does in the nominative (Петра I: Петра Первого).
extern const char* const volgrin_masculine_genitive_names[1];
extern const char* const volgrin_months[1];
extern const char* const volgrin_date_nominative[1];
extern const char* const volgrin_date_genitive[1];
extern const char* const volgrin_date_dative[1];
extern const char* const volgrin_date_accusative[1];
extern const char* const volgrin_date_instrumental[1];
extern const char* const volgrin_date_prepositional[1];
extern const char* const volgrin_date_year[1];
extern const char* const volgrin_clock_zero[1];
extern const char* const volgrin_clock_genitive[1];
extern const char* const volgrin_clock_dative[1];
extern const char* const volgrin_century_forms[1][6];
// The plural of год by case, and its written forms.
extern const char* const volgrin_year_plural[1][6];
extern const char* const volgrin_year_plural_written[1];
