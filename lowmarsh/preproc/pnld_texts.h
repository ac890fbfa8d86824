// The Dutch texts of the Dutch pre-processor, in Windows-1252: the name
// tables of the scanner frame, the digit names, the readings of the
// web-address prefixes and the words of the scanners. They are written in
// readable UTF-8 in pnld_texts.txt; the build turns that file into the
// definitions of these arrays (kvx_ppx_texts), checking every key against
// its row's index and every table against the size declared here.
#pragma once

extern const char* const pnld_letter_names[61];
extern const char* const pnld_symbol_names[103];
extern const char* const pnld_math_names[14];
extern const char* const pnld_digit_names[11];     // 0 to 10
extern const char* const pnld_spelled_punct[1];    // the characters read at P level 1
extern const char* const pnld_url_readings[20];    // the web-address prefixes and the empty last one
extern const char* const pnld_known_words[1];      // none: the end alone

enum PnldWord : int {
  PNLD_AT, PNLD_MINUS, PNLD_PLUS,
  PNLD_METER, PNLD_LITER, PNLD_GRAM, PNLD_HOURS, PNLD_MINUTES, PNLD_MINUTE, PNLD_SECONDS, PNLD_SECOND,
  PNLD_KM_PER_HOUR, PNLD_M_PER_SECOND, PNLD_TIMES, PNLD_SQUARE, PNLD_CUBIC, PNLD_KILOMETER, PNLD_DECIMETER,
  PNLD_CENTIMETER, PNLD_MILLIMETER, PNLD_SQUARED, PNLD_CUBED, PNLD_DEGREES, PNLD_DEGREE, PNLD_CELSIUS,
  PNLD_FAHRENHEIT, PNLD_UNTIL, PNLD_AND, PNLD_QUARTER, PNLD_THREE_FOURTHS, PNLD_THE, PNLD_MILLION, PNLD_BILLION,
  PNLD_EURO, PNLD_DOLLAR, PNLD_POUND, PNLD_YEN, PNLD_GUILDER, PNLD_MARK, PNLD_FRANC, PNLD_MINIMAL, PNLD_PAGE,
  PNLD_WORD_COUNT
};
extern const char* const pnld_words[PNLD_WORD_COUNT];
