/*
 * Finds runs of digits in C strings and turns number and money text into digit strings, integers,
 * yes/no answers and readings. The run copiers and the two group readers share one search that
 * yields a half-open range of offsets, so scanning can resume where the previous run ended. The
 * amount functions walk the text themselves, collect characters in a std::string and copy the
 * result out once at the end. No state is kept between calls.
 */
#include "global/lib_ucs/ucs_number.h"

#include <cstring>
#include <limits>
#include <string>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

// A run [start, end) of digits or of non-digits; empty when none was found.
struct Run {
  size_t start;
  size_t end;
  bool found() const { return end > start; }
};

// Skips to the first character of the wanted kind, then to the end of its run. Without a match
// both offsets stop at the terminator, which makes the run empty. In "ab12c" the digit run from 0
// is [2, 4).
Run find_run(const char* text, size_t from, bool digits) {
  size_t start = from;
  while (text[start] != '\0' && ucs_is_digit(text[start]) != digits) ++start;
  size_t end = start;
  while (text[end] != '\0' && ucs_is_digit(text[end]) == digits) ++end;
  return {start, end};
}

size_t copy_run(char* buffer, size_t cap, const char* text, Run run) {
  kvx::bounded_copy_n(buffer, cap, text + run.start, run.end - run.start);
  return run.end;
}

// Any d other than "," gives "," here, so the two separators always differ.
char thousands_separator(char d) { return d == ',' ? '.' : ','; }

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }
bool contains_byte(const char* text, unsigned char byte) {
  return std::strchr(text, static_cast<char>(byte)) != nullptr;
}

// Reads the digit group of run with the reader; returns the words added.
int read_group(char* output, size_t cap, char* buffer, size_t buffer_cap, const char* text, Run run,
               UcsNumberReader number_reader) {
  copy_run(buffer, buffer_cap, text, run);
  return number_reader(output, ucs_reading_cap(cap), buffer, 0, 0, "", "");
}

}  // namespace

bool ucs_is_digit(char c) { return c >= '0' && c <= '9'; }

size_t ucs_first_digits(char* buffer, size_t cap, const char* text) {
  const size_t end = copy_run(buffer, cap, text, find_run(text, 0, true));
  return find_run(text, end, true).start;
}

size_t ucs_digit_run(char* buffer, size_t cap, const char* text) {
  return copy_run(buffer, cap, text, find_run(text, 0, true));
}

size_t ucs_nondigit_run(char* buffer, size_t cap, const char* text) {
  return copy_run(buffer, cap, text, find_run(text, 0, false));
}

// With d ",", "1.234,50" gives "1234" and "50": the trailing zero is removed, then the lone "5"
// gets one back. "3,00" loses both zeros, so its fraction is empty and the result is false.
bool ucs_split_amount(char* integer, size_t integer_cap, char* fraction, size_t fraction_cap, const char* text,
                      char d) {
  std::string whole;
  size_t i = 0;
  for (; text[i] != '\0' && text[i] != d; ++i) {
    // Zeros are skipped only while whole is still empty, so "105" keeps its zero and "0,75" yields
    // an empty integer part, not "0".
    if (ucs_is_digit(text[i]) && !(whole.empty() && text[i] == '0')) whole += text[i];
  }
  std::string part;
  if (text[i] == d) {
    for (++i; text[i] != '\0'; ++i) {
      if (ucs_is_digit(text[i])) part += text[i];
    }
  }
  while (!part.empty() && part.back() == '0') part.pop_back();
  if (part.size() == 1) part += '0';
  kvx::bounded_copy(integer, integer_cap, whole.c_str());
  kvx::bounded_copy(fraction, fraction_cap, part.c_str());
  return part.size() == 2;
}

// The search for the first digit also stops at d; otherwise ".5" would give 5 as its integer part
// instead of "0". With d ".", "$1,234.56" gives "1234" and returns 7, the offset of the "5" after
// the point.
size_t ucs_integer_part(char* buffer, size_t cap, const char* text, char d) {
  const char thousands = thousands_separator(d);
  size_t i = 0;
  while (text[i] != '\0' && !ucs_is_digit(text[i]) && text[i] != d) ++i;
  std::string digits;
  for (; ucs_is_digit(text[i]) || text[i] == thousands; ++i) {
    if (text[i] != thousands) digits += text[i];
  }
  kvx::bounded_copy(buffer, cap, digits.empty() ? "0" : digits.c_str());
  return find_run(text, i, true).start;
}

// The result is an offset into text, not the length of the copy: with d ".", "1,234.5" copies
// "1234.5" but returns 7.
size_t ucs_strip_thousands(char* buffer, size_t cap, const char* text, char d) {
  const char thousands = thousands_separator(d);
  const auto in_number = [&](char c) { return ucs_is_digit(c) || c == d || c == thousands; };
  size_t i = 0;
  while (text[i] != '\0' && !in_number(text[i])) ++i;
  std::string kept;
  for (; text[i] != '\0' && in_number(text[i]); ++i) {
    if (text[i] != thousands) kept += text[i];
  }
  kvx::bounded_copy(buffer, cap, kept.c_str());
  return i;
}

bool ucs_is_one(const char* text, char d) {
  const char thousands = thousands_separator(d);
  size_t i = 0;
  while (text[i] != '\0' && !ucs_is_digit(text[i])) ++i;
  while (text[i] == '0' || text[i] == thousands) ++i;
  // Only zeros and thousands separators were skipped, so with d "." the text "0.1" stops at its
  // point and fails here, while "001.00" reaches its "1".
  if (text[i] != '1') return false;
  ++i;
  if (text[i] == '\0') return true;
  if (text[i] != d) return false;
  for (++i; text[i] != '\0'; ++i) {
    if (text[i] != '0') return false;
  }
  return true;
}

bool ucs_is_zero(const char* text) { return text[std::strspn(text, "0,.")] == '\0'; }

int32_t ucs_atoi_n(const char* text, size_t n) {
  size_t i = 0;
  while (i < n && ucs_is_blank(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr int64_t limit = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < n && ucs_is_digit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping inside the loop keeps the 64-bit value from overflowing however many digits follow.
    // The clamp is one above the positive limit so that -2147483648 stays reachable; positive
    // results are cut back at the end.
    if (value > limit + 1) value = limit + 1;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value > limit ? limit : value);
}

char* ucs_itoa(int32_t value, char* buffer, size_t cap, int base) {
  if (cap == 0) return buffer;
  buffer[0] = '\0';
  if (base < 2 || base > 36) return buffer;
  // Base 2 needs the most room: 32 digits for the lowest value, plus the sign.
  char reversed[40];
  size_t n = 0;
  // The magnitude in 64 bits: the lowest 32-bit value has no positive twin.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  // The body runs at least once, so 0 is written as "0".
  do {
    reversed[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[magnitude % base];
    magnitude /= base;
  } while (magnitude > 0);
  if (value < 0) reversed[n++] = '-';
  char digits[41];
  for (size_t i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  digits[n] = '\0';
  kvx::bounded_copy(buffer, cap, digits);
  return buffer;
}

// The first match wins, so the order matters: "dm", "pf" and "ff" must be tried before the single
// "f" and "p" they contain. The letter tests match lower case only.
int ucs_currency_code(const char* token) {
  if (contains_byte(token, 0x80)) return 128;
  if (contains_byte(token, 0x83)) return 131;
  if (contains_byte(token, 0xA3)) return 163;
  if (contains_byte(token, 0xA5)) return 165;
  if (contains(token, "dm")) return 100;
  if (contains(token, "pf")) return 80;
  if (contains(token, "ff")) return 70;
  if (contains(token, "f")) return 102;
  if (contains(token, "p")) return 112;
  if (contains_byte(token, 0xA2) || contains_byte(token, 0xC7) || contains_byte(token, 0xE7)) return 162;
  if (contains(token, "r$")) return 114;
  return 36;
}

int ucs_read_digit_groups(char* output, size_t cap, char* buffer, size_t buffer_cap, const char* text,
                          UcsNumberReader number_reader) {
  int words = 0;
  // The search advances over text itself, so a group cut short in buffer does not disturb where
  // the next one is found.
  for (Run run = find_run(text, 0, true); run.found(); run = find_run(text, run.end, true)) {
    words += read_group(output, cap, buffer, buffer_cap, text, run, number_reader);
    UcsReadingOutput(output, cap).append_char(' ');
  }
  return words;
}

int ucs_read_number_pair(const char* separator_reading, char* output, size_t cap, char* buffer, size_t buffer_cap,
                         const char* text, UcsNumberReader number_reader) {
  const Run first = find_run(text, 0, true);
  // Nothing is written without a first group. A missing second group is different: the separator's
  // reading and both blanks are already in output by then.
  if (!first.found()) return 0;
  int words = read_group(output, cap, buffer, buffer_cap, text, first, number_reader);
  UcsReadingOutput reading(output, cap);
  reading.append_char(' ');
  words += reading.append(separator_reading);
  reading.append_char(' ');
  const Run second = find_run(text, first.end, true);
  if (second.found()) words += read_group(output, cap, buffer, buffer_cap, text, second, number_reader);
  return words;
}
