// Character sets of the Windows-1252 alphabet that the language scanners
// hand to the text utilities, and the web-address prefixes they recognise.
#pragma once

// Indices into ucs_charsets.
enum UcsCharset {
  UCS_CONSONANTS = 0,
  UCS_VOWELS = 1,
  UCS_UPPER = 2,  // aligned index by index with UCS_LOWER
  UCS_LOWER = 3,
  UCS_LETTERS = 4,
  UCS_SYMBOLS = 5,
  UCS_MATH = 6,
  UCS_DIGITS = 7,
  UCS_URL_PREFIXES = 8,       // 19 prefixes, "ftp://ftp." first
  UCS_URL_PREFIXES_END = 27,  // the empty entry after the prefixes
};

inline constexpr int UCS_CHARSET_COUNT = 28;
inline constexpr int UCS_URL_PREFIX_COUNT = UCS_URL_PREFIXES_END - UCS_URL_PREFIXES;

// The 28 sets, NUL-terminated Windows-1252 strings.
extern const char* const ucs_charsets[UCS_CHARSET_COUNT];
