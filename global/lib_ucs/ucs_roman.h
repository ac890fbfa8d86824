// Value of an upper-case roman numeral.
#pragma once

#include <cstdint>

// Reads the numeral from the right: up to three I; an optional V (IV = 4
// only when no I follows the V); up to three X (IX = 9 only as the last two
// letters); an optional L (VL = 45, XL = 40 when at most 4 stands to its
// right); up to three C (XC = 90 when at most 9 stands to the right); an
// optional D (CD = 400, LD = 450 when at most 49 stands to the right); up to
// three M (CM = 900 when at most 99 stands to the right). The larger letter
// of a subtractive pair counts towards its three. Reading stops at the start
// of the text or at the first character no rule takes: the value when that
// is the start or a character other than I V X L C D M, else 0 (malformed
// numerals and the empty text).
int32_t ucs_roman_value(const char* text);
