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
