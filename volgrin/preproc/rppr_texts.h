// The Russian texts of the Russian pre-processor, in Windows-1251: the name
// tables of the main scanner and the words of its readers. They are written
// in readable UTF-8 in rppr_texts.txt; the build turns that file into the
// definitions of these arrays (kvx_ppx_texts ... CP1251). The generated
// code checks that every key is its row's index and every table the size
// declared here. Lists end with an empty entry.
#pragma once

// Name tables, index-parallel to the sets of rppr_tables.h.
extern const char* const rppr_letter_names[71];
extern const char* const rppr_symbol_names[71];
extern const char* const rppr_math_names[11];    // and the empty end
extern const char* const rppr_digit_names[10];   // the digits themselves
extern const char* const rppr_url_readings[20];  // the web-address prefixes and the empty end

enum RpprWord : int {
  RPPR_AT,
  RPPR_PHONE,
  RPPR_ROUBLES,
  RPPR_KOPECKS,
  RPPR_YEAR,
  RPPR_VOLUME,
  RPPR_HOUSE,
  RPPR_THAT_IS,
  RPPR_AND_SO_ON,
  RPPR_AND_THE_LIKE,
  RPPR_SINCE,
  RPPR_INCLUDING,
  RPPR_MINUS,
  RPPR_PLUS,
  RPPR_AND,
  RPPR_TENTHS,
  RPPR_HUNDREDTHS,
  RPPR_TIMES_TEN_TO,
  RPPR_WORD_COUNT
};
extern const char* const rppr_words[RPPR_WORD_COUNT];

extern const char* const rppr_roman_exclusions[9];
extern const char* const rppr_short_words[11];
extern const char* const rppr_vowel_runs[6];
extern const char* const rppr_known_words[1];

// Marks of units and abbreviations for the Russian module, and the zero
// of a phone number.
enum RpprAmountWord : int {
  RPPR_KMH,
  RPPR_SQUARE_METRES,
  RPPR_CELSIUS,
  RPPR_DEGREES,
  RPPR_PERCENT,
  RPPR_DOLLARS,
  RPPR_EUROS,
  RPPR_ABBREVIATION,
  RPPR_PARAGRAPH,
  RPPR_DOCTOR,
  RPPR_ZERO,
  RPPR_AMOUNT_WORD_COUNT
};
extern const char* const rppr_amount_words[RPPR_AMOUNT_WORD_COUNT];
// Fractions: the numerator 1 to 9, the denominator 2 to 10 after 1 and
// after the others.
extern const char* const rppr_fraction_numerators[10];
extern const char* const rppr_fraction_singular[11];
extern const char* const rppr_fraction_plural[11];
