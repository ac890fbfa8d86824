// Numbers read from command arguments (see predoc_number.h).
#include "front/predoc/predoc_number.h"

#include <climits>
#include <cstring>

namespace {

// Turns argument text into a 32-bit integer in one scan that skips blanks, takes a sign, picks the
// base and gathers digits, telling apart no digits, a good value and one that does not fit.
bool is_space(char c) { return c != '\0' && std::strchr(" \t\n\r\v\f", c) != nullptr; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

PredocNumber predoc_parse_int(const char* text, bool any_base, int32_t* value, const char** end) {
  const char* p = text;
  while (is_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int base = 10;
  if (any_base && p[0] == '0') {
    // The prefix counts only when a hexadecimal digit follows it, so "0xg" reads as octal 0 and
    // stops at the x.
    const bool hex = (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16;
    base = hex ? 16 : 8;
    if (hex) p += 2;
  }
  int64_t magnitude = 0;
  const char* digits = p;
  bool too_big = false;
  for (; digit_value(*p) < base; ++p) {
    magnitude = magnitude * base + digit_value(*p);
    // Holding the magnitude at 2147483648 keeps the 64-bit product from overflowing while the scan
    // still consumes the remaining digits, so *end lies behind the whole number.
    if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) {
      too_big = true;
      magnitude = static_cast<int64_t>(INT32_MAX) + 1;
    }
  }
  if (end != nullptr) *end = p == digits ? text : p;
  if (p == digits) return PredocNumber::none;
  const int64_t signed_value = negative ? -magnitude : magnitude;
  // A magnitude of 2147483648 fits only with a minus sign: "-2147483648" is ok, "2147483648"
  // overflows and leaves *value unwritten.
  if (too_big || signed_value > INT32_MAX) return PredocNumber::overflow;
  *value = static_cast<int32_t>(signed_value);
  return PredocNumber::ok;
}

bool predoc_read_decimal(const char* text, int32_t* value) {
  switch (predoc_parse_int(text, false, value)) {
    case PredocNumber::ok:
      return true;
    case PredocNumber::none:
      *value = 0;
      return true;
    case PredocNumber::overflow:
      return false;
  }
  return false;
}
