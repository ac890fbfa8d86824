// Dates in digit tokens: splitting a token into date fields, choosing the
// order of the fields, and the date record handed to the date readers.
#pragma once

#include <cstddef>
#include <cstdint>

// A date for the date readers; all zero means no date. The digit strings
// are NUL-terminated.
struct DateFields {
  char day[3];
  char month[3];
  char year[5];
  uint8_t day_value;
  uint8_t month_value;
  int16_t year_value;
};

// The date parser's working record: the first three digit groups of a token
// and the order chosen for them (such as "mdy").
struct DateSplit {
  char order[4];
  int32_t field_count;  // 2 or 3
  int32_t length[3];
  int32_t value[3];
  char digits[3][5];
};

// Sets the field that letter names ('d', 'm' or 'y'; any other letter names
// none) to the digits and their value. False, and nothing set, when the
// digits do not fit the field (two for the day and the month, four for the
// year).
bool ucs_date_set_field(DateFields& date, char letter, const char* digits, size_t length);

// Splits token into its first three digit groups; a two-digit group that
// starts with 0 keeps only its second digit. False (no date) when one of
// them has more than four digits.
bool ucs_split_date(DateSplit& split, const char* token);

// Choose the order of two (three) fields, the caller's order deciding where
// the values leave a choice; false when the fields make no date. The chosen
// order never puts a value above 12 in the month.
bool ucs_check_date2(DateSplit& split, const char* order);
bool ucs_check_date3(DateSplit& split, const char* order);

// The fields of split in its chosen order; a day or month that starts with 0
// keeps only its second digit.
DateFields ucs_date_fields(const DateSplit& split);

// The date of token read with the given order preference; all zero when the
// token makes no date.
DateFields ucs_parse_date(const char* token, const char* order);
