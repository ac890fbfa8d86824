// Digit groups, decimal numbers and money tokens.
//
// d is the decimal separator a caller gives, "," or "."; the other one of
// the two is the thousands separator. Copies into a caller's buffer are cut
// to its capacity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/lib_ucs/ucs_readers.h"

bool ucs_is_digit(char c);

// Copies the first run of digits; returns the offset at which the next run
// of digits begins (or the end of the text).
size_t ucs_first_digits(char* buffer, size_t cap, const char* text);

// Copy the first run of digits (resp. of non-digits) and return the offset
// after it; without such a run, an empty buffer and the end of the text.
size_t ucs_digit_run(char* buffer, size_t cap, const char* text);
size_t ucs_nondigit_run(char* buffer, size_t cap, const char* text);

// Splits an amount: integer gets the digits before the separator d (other
// characters and leading zeros skipped), fraction every digit after it
// without trailing zeros, a one-digit fraction gaining a "0". True when the
// fraction then has exactly two digits.
bool ucs_split_amount(char* integer, size_t integer_cap, char* fraction, size_t fraction_cap, const char* text, char d);

// Copies the digits of the integer part without thousands separators ("0"
// when it has none); returns the offset of the next digit after it.
size_t ucs_integer_part(char* buffer, size_t cap, const char* text, char d);

// Copies digits and decimal separators, dropping thousands separators, from
// the first digit or separator to the first other character; returns the
// offset reached.
size_t ucs_strip_thousands(char* buffer, size_t cap, const char* text, char d);

// True when the number reads as one: leading non-digits, then zeros and
// thousands separators skipped, then a "1" that ends the text or is followed
// by the decimal separator and nothing but zeros.
bool ucs_is_one(const char* text, char d);

// True when every character is "0", "," or "." (the empty text too).
bool ucs_is_zero(const char* text);

// Decimal value of the first n characters (an optional sign, then digits);
// saturates at the 32-bit range.
int32_t ucs_atoi_n(const char* text, size_t n);

// Writes value in base (2 to 36; lower-case letters above 9, a minus sign for
// negatives) into buffer; any other base gives an empty text. Returns buffer.
char* ucs_itoa(int32_t value, char* buffer, size_t cap, int base);

// The currency of a money token as a character code: 128 euro, 131 florin,
// 163 pound, 165 yen, 100 "dm", 80 "pf", 70 "ff", 102 "f", 112 "p", 162 cent,
// 114 "r$", else 36 (dollar).
int ucs_currency_code(const char* token);

// Reads every digit group of text with the reader, each followed by a blank;
// buffer receives one group at a time. Returns the words added.
int ucs_read_digit_groups(char* output, size_t cap, char* buffer, size_t buffer_cap, const char* text,
                          UcsNumberReader number_reader);

// Reads the first digit group, a blank, the separator's reading and a blank,
// then the next digit group. Returns the words added.
int ucs_read_number_pair(const char* separator_reading, char* output, size_t cap, char* buffer, size_t buffer_cap,
                         const char* text, UcsNumberReader number_reader);
