// One classification of an arbitrary byte string, with checks of what the
// classifier hands its readers. Shared by the fuzz target, the replay of its
// corpus and the property run.
//
// Input: five levels (D, H, N, T, A, each byte modulo 5), the date order and
// the number format (indices), a byte choosing the decimal separator and the
// country, then the token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_classify_digits.h"

namespace classify_fuzz {

inline constexpr const char* kOrders[] = {"", "mdy", "dmy", "ymd", "ym", "my", "dm", "md", "yr"};
inline constexpr const char* kFormats[] = {"", "crd", "dig", "frc", "dec", "ord"};
inline constexpr size_t kHeader = 8;

// A field's digits are NUL-terminated inside it and say its value.
template <size_t N>
bool field_sound(const char (&digits)[N], int value) {
  const size_t length = strnlen(digits, N);
  if (length == N) return false;
  for (size_t i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
  }
  return length == 0 ? value == 0 : std::stoi(digits) == value;
}

inline bool date_sound(const DateFields& date) {
  return date.month_value <= 12 && field_sound(date.day, date.day_value) && field_sound(date.month, date.month_value) &&
         field_sound(date.year, date.year_value);
}

struct Checks {
  int faults = 0;
};

inline int check_date_reader(char*, size_t, const DateFields& date, void* g, void*, int) {
  if (!date_sound(date)) ++static_cast<Checks*>(g)->faults;
  return 1;
}
inline int append_word(char* output, size_t cap, const char* word) {
  const size_t used = strnlen(output, cap);
  if (used + std::strlen(word) < cap) std::strcat(output, word);
  return 1;
}
inline int token_reader(char* output, size_t cap, char*, size_t, const char* token) {
  return append_word(output, cap, token);
}
inline int time_reader(char* output, size_t cap, const char* token, void*, int) {
  return append_word(output, cap, token);
}
inline int duration_reader(char* output, size_t cap, const char* token) { return append_word(output, cap, token); }
inline int number_reader(char* output, size_t cap, char*, size_t, const char* token, void*, void*, int, char) {
  return append_word(output, cap, token);
}
inline int group_reader(char* output, size_t cap, const char* digits, int, int, const char*, const char*) {
  return append_word(output, cap, digits);
}

// Classifies the input; returns the number of faults found (0 when sound).
inline int ClassifyBytes(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  PpxReadingMode mode = ppx_default_reading_mode;
  const PpxFamily families[] = {PPX_D, PPX_H, PPX_N, PPX_T, PPX_A};
  for (size_t i = 0; i < 5; ++i) mode.level[families[i]] = data[i] % 5;
  std::strcpy(mode.date_order, kOrders[data[5] % 9]);
  std::strcpy(mode.number_format, kFormats[data[6] % 6]);
  const char decimal = (data[7] & 1) ? ',' : '.';
  const int countries[] = {0, UCS_COUNTRY_FRANCE, UCS_COUNTRY_UK, 0};
  const int country = countries[(data[7] >> 1) & 3];
  const std::string token(reinterpret_cast<const char*>(data + kHeader), size - kHeader);

  Checks checks;
  const DigitReaders readers{check_date_reader, token_reader,  time_reader,  duration_reader, token_reader,
                             token_reader,      number_reader, group_reader, &checks,         nullptr};
  char output[1024] = "";
  char work[16] = "";
  const char* name = nullptr;
  int code = -1;
  ucs_classify_digits_sapi(output, sizeof output, &name, &code, work, sizeof work, token.c_str(), mode, decimal, "to",
                           kOrders[data[5] % 9], readers, country);
  if (name == nullptr || (name[0] == '\0') != (code == 0)) ++checks.faults;
  if (strnlen(output, sizeof output) == sizeof output) ++checks.faults;
  for (const char* order : kOrders) {
    if (!date_sound(ucs_parse_date(token.c_str(), order))) ++checks.faults;
  }
  return checks.faults;
}

}  // namespace classify_fuzz
