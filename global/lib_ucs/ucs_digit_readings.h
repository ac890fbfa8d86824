// The analysis of a token made of digit groups and separator runs: which
// readings (time, number, fraction, date, interval ...) it admits.
#pragma once

#include <cstddef>
#include <cstdint>

// Reading flags of byte E (read as a number e by the number rules).
inline constexpr uint8_t DR_E0 = 0x01;  // time whose first group is 1 to 12
inline constexpr uint8_t DR_E1 = 0x02;  // time of day
inline constexpr uint8_t DR_E2 = 0x04;  // duration
inline constexpr uint8_t DR_E3 = 0x08;  // "," groups thousands
inline constexpr uint8_t DR_E4 = 0x10;  // "." groups thousands
inline constexpr uint8_t DR_E5 = 0x20;  // blank groups thousands
inline constexpr uint8_t DR_E6 = 0x40;  // "," can be the decimal separator
inline constexpr uint8_t DR_E7 = 0x80;  // "." can be the decimal separator
// Byte F.
inline constexpr uint8_t DR_F0 = 0x01;  // fraction written a/b
inline constexpr uint8_t DR_F1 = 0x02;  // common fraction
inline constexpr uint8_t DR_F2 = 0x04;  // date m-d-y
inline constexpr uint8_t DR_F3 = 0x08;  // date d-m-y
inline constexpr uint8_t DR_F4 = 0x10;  // date y-m-d
inline constexpr uint8_t DR_F5 = 0x20;  // date y-m
inline constexpr uint8_t DR_F6 = 0x40;  // date m-y
inline constexpr uint8_t DR_F7 = 0x80;  // date d-m
// Byte K.
inline constexpr uint8_t DR_K0 = 0x01;  // date m-d
inline constexpr uint8_t DR_K1 = 0x02;  // year alone
inline constexpr uint8_t DR_K2 = 0x04;  // month alone
inline constexpr uint8_t DR_K3 = 0x08;  // day alone
inline constexpr uint8_t DR_K4 = 0x10;  // uniform separators
inline constexpr uint8_t DR_K5 = 0x20;  // interval: two groups, the second larger
inline constexpr uint8_t DR_K6 = 0x40;  // date interval: two years, the second larger
inline constexpr uint8_t DR_K7 = 0x80;  // the first group starts with 0
// Byte Q.
inline constexpr uint8_t DR_Q0 = 0x01;  // the second group starts with 0
inline constexpr uint8_t DR_Q1 = 0x02;  // the third group starts with 0
inline constexpr uint8_t DR_Q2 = 0x04;  // all groups have the same number of digits

// The analysis of one token. Values saturate at the 32-bit range, the byte
// counts at 255.
struct DigitReadings {
  uint8_t flag_e;
  uint8_t flag_f;
  uint8_t flag_k;
  uint8_t flag_q;
  uint8_t separator_runs;    // runs of non-digits, one at the end included
  uint8_t first_separator;   // the first run's character when it is one character long
  uint8_t second_separator;  // the second run's, when it and the first are one character long
  uint8_t last_separator;    // the latest one-character run's character
  int32_t group_count;
  int32_t value1;
  int32_t length1;
  int32_t value2;  // 0 without a second group
  int32_t length2;
  int32_t value3;              // 0 without a third group
  uint8_t length3;             // 0 without a third group
  uint8_t last_length;         // digits of the last group
  uint8_t before_last_length;  // digits of the group before the last (0 with one group)
  uint8_t spare;
};

// Analyses token (a record of zeros when it does not start with a digit);
// work receives one group or run at a time.
DigitReadings ucs_digit_readings(char* work, size_t work_cap, const char* token);
