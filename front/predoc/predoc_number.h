// Numbers read from command arguments, with overflow checks: a number that
// does not fit its 32 bits is refused rather than wrapped.
#pragma once

#include <cstdint>

// Result of reading one number.
enum class PredocNumber { ok, none, overflow };

// Reads an optionally signed number after leading white space; base 10, or
// with any_base the prefixes 0x (hexadecimal) and 0 (octal) as well. *end
// (when given) is set behind the number, or to text when none was read.
PredocNumber predoc_parse_int(const char* text, bool any_base, int32_t* value, const char** end = nullptr);

// A decimal number as the commands read their argument: no digits reads as
// 0; false only on overflow.
bool predoc_read_decimal(const char* text, int32_t* value);
