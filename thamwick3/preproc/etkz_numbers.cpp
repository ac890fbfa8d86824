// The English number speller and the readers built on it: cardinals,
// ordinals, digits, decimals, plural numbers and fractions.
#include <algorithm>
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_number.h"
#include "thamwick3/preproc/etkz_output.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "thamwick3/preproc/etkz_texts.h"

namespace {

const char* const* const kUnitForms[] = {etkz_units, etkz_ordinal_units, etkz_plural_units};

// The column of a number word for the flags: plural before ordinal.
int form_of(int flags) {
  if (flags & ETKZ_PLURAL) return ETKZ_PLURAL_FORM;
  if (flags & ETKZ_ORDINAL) return ETKZ_ORDINAL_FORM;
  return ETKZ_PLAIN;
}

const char* word(int id) { return etkz_reader_words[id]; }

// A unit word 0-20 (20: the digit 0 itself) for the flags.
void put_unit(EtkzOut& out, int value, int flags) {
  if ((flags & (ETKZ_PLURAL | ETKZ_ORDINAL)) == 0 && (flags & ETKZ_ZERO_O) && value == 0) {
    out.put(word(ETKZ_N_ZERO_O));
    return;
  }
  out.put(kUnitForms[form_of(flags)][value]);
}

bool all_zeros(const char* digits, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (digits[i] != '0') return false;
  }
  return true;
}

// The digits of text up to its first other character.
size_t digit_span(const char* text) {
  size_t n = 0;
  while (ucs_is_digit(text[n])) ++n;
  return n;
}

// The number of leading zeros.
size_t significant_start(const char* digits, size_t length) {
  size_t n = 0;
  while (n < length && digits[n] == '0') ++n;
  return n;
}

// Scale steps of the speller: the scale word covers this many digits.
struct Scale {
  size_t digits;
  int row;
};
constexpr Scale kScales[] = {{9, ETKZ_SC_BILLION}, {6, ETKZ_SC_MILLION}, {3, ETKZ_SC_THOUSAND}};

// The numerator of a fraction; one digit joins a denominator word that
// follows ("three-fourths").
void put_numerator(EtkzOut& out, const char* digits, size_t length, bool join) {
  const size_t zeros = std::min(significant_start(digits, length), length - 1);
  if (length - zeros == 1) {
    out.put(etkz_units[digits[zeros] - '0']);
    if (join) out.join();
    return;
  }
  if (length <= 4 && digits[0] != '0') {
    etkz_spell_number(out, digits, length, ETKZ_YEAR);
  } else {
    etkz_spell_digits(out, digits, length, ETKZ_ZERO_O, false);
  }
}

// The last word of the output in the plural: an ordinal takes an s
// ("fourths", "sixteenths", "( one hundredths )"); "half" has its own
// plural and is left alone.
void pluralise_last(EtkzOut& out) {
  char* text = out.text();
  const size_t length = strnlen(text, out.cap());
  if (length == 0 || text[length - 1] != ' ' || length + 1 >= UCS_READING_BOUND || length + 1 >= out.cap()) return;
  const bool bracketed = length >= 3 && std::strcmp(text + length - 3, " ) ") == 0;
  const size_t at = bracketed ? length - 3 : length - 1;
  std::memmove(text + at + 1, text + at, length - at + 1);
  text[at] = 's';
}

}  // namespace

void etkz_spell_number(EtkzOut& out, const char* digits, size_t length, int flags) {
  // Only the digits at the start are read, whatever the caller hands over.
  length = std::min(length, digit_span(digits));
  while (length > 0 && digits[0] == '0') {
    ++digits;
    --length;
  }
  // The scales: the digits before the last k are read as a number of their
  // own, then the scale word; the rest carries on without the year style.
  for (const Scale& scale : kScales) {
    const size_t k = scale.digits;
    const bool year_hundreds = k == 3 && (flags & ETKZ_YEAR) && length == 4 && digits[1] != '0';
    if (length <= k || year_hundreds) continue;
    out.put(word(ETKZ_N_OPEN));
    etkz_spell_number(out, digits, length - k, 0);
    const char* rest = digits + length - k;
    if (all_zeros(rest, k)) {
      out.put(etkz_scales[scale.row][form_of(flags)]);
      out.put(word(ETKZ_N_CLOSE));
      return;
    }
    out.put(etkz_scales[scale.row][ETKZ_PLAIN]);
    size_t skipped = 0;
    while (rest[skipped] == '0') ++skipped;
    if (k - skipped <= 2) out.put(word(ETKZ_N_AND));
    out.put(word(ETKZ_N_CLOSE));
    digits = rest + skipped;
    length = k - skipped;
    flags &= ~ETKZ_YEAR;
  }
  const size_t significant = length;
  if (length > 2) {
    out.put(word(ETKZ_N_OPEN));
    etkz_spell_number(out, digits, length - 2, 0);
    digits += length - 2;
    length = 2;
    if (digits[0] == '0' && digits[1] == '0') {
      out.put(etkz_scales[ETKZ_SC_HUNDRED][form_of(flags)]);
      out.put(word(ETKZ_N_CLOSE));
      return;
    }
    if ((flags & ETKZ_GROUPED) == 0) {
      out.put(word(ETKZ_N_HUNDRED_AND));
      out.put(word(ETKZ_N_CLOSE));
    }
  }
  const int value = length == 0 ? 0 : length == 1 ? digits[0] - '0' : (digits[0] - '0') * 10 + (digits[1] - '0');
  if (value < 20) {
    if ((flags & ETKZ_GROUPED) && value < 10 && significant >= 3) out.put(word(ETKZ_N_OH));
    put_unit(out, value, flags);
  } else if (value % 10 != 0) {
    out.put(etkz_tens[value / 10 - 2][ETKZ_PLAIN]);
    out.join();
    put_unit(out, value % 10, flags);
  } else {
    out.put(etkz_tens[value / 10 - 2][form_of(flags)]);
  }
  if ((flags & ETKZ_GROUPED) && significant >= 3) out.put(word(ETKZ_N_CLOSE));
}

void etkz_spell_digits(EtkzOut& out, const char* digits, size_t length, int flags, bool zero_o) {
  if (length > 1) out.put(word(ETKZ_N_OPEN));
  for (size_t i = 0; i < length; ++i) {
    const int digit = digits[i] - '0';
    if (digit < 0 || digit > 9) continue;
    const bool last = i + 1 == length;
    if (digit == 0 && (flags & ETKZ_ZERO_O)) {
      out.put(last ? kUnitForms[form_of(flags)][20] : etkz_units[20]);
    } else if (!last) {
      out.put(digit == 0 && zero_o ? word(ETKZ_N_ZERO_O) : etkz_units[digit]);
    } else {
      out.put(kUnitForms[form_of(flags)][digit]);
    }
  }
  if (length > 1) out.put(word(ETKZ_N_CLOSE));
}

void etkz_spell_pair(EtkzOut& out, const char* digits, size_t length) {
  if (length == 1 && digits[0] == '0') {
    etkz_spell_digits(out, digits, 1, 0, false);
  } else if (digits[0] == '0') {
    etkz_spell_digits(out, digits, length, ETKZ_ZERO_O, false);
  } else {
    etkz_spell_number(out, digits, length, ETKZ_YEAR);
  }
}

int etkz_number_words(char* out, size_t cap, const char* digits, size_t length, int flags) {
  EtkzOut o(out, cap);
  etkz_spell_number(o, digits, std::min(length, digit_span(digits)), flags);
  return o.tokens();
}

int etkz_digit_words(char* out, size_t cap, const char* digits, size_t length, int flags, bool zero_o) {
  EtkzOut o(out, cap);
  etkz_spell_digits(o, digits, std::min(length, digit_span(digits)), flags, zero_o);
  return o.tokens();
}

int etkz_read_cardinal(char* out, size_t cap, const char* digits) {
  EtkzOut o(out, cap);
  const size_t length = digit_span(digits);
  if (length == 0) return 0;
  if (length <= 4 && digits[0] != '0') {
    etkz_spell_number(o, digits, length, ETKZ_YEAR);
  } else if (length == 1) {
    etkz_spell_digits(o, digits, 1, 0, false);
  } else {
    etkz_spell_digits(o, digits, length, ETKZ_ZERO_O, false);
  }
  return o.tokens();
}

int etkz_read_ordinal(char* out, size_t cap, const char* digits) {
  EtkzOut o(out, cap);
  const size_t length = digit_span(digits);
  if (length > 0) etkz_spell_number(o, digits, length, ETKZ_ORDINAL);
  return o.tokens();
}

int etkz_read_decimal(char* out, size_t cap, const char* text, char drop) {
  std::string number;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != drop) number += *p;
  }
  const size_t integer = digit_span(number.c_str());
  std::string fraction;
  if (integer < number.size()) {
    for (size_t i = integer + 1; i < number.size(); ++i) {
      if (ucs_is_digit(number[i])) fraction += number[i];
    }
  }
  EtkzOut o(out, cap);
  const bool both = integer > 0 && !fraction.empty();
  if (both) o.put(word(ETKZ_N_OPEN));
  if (integer > 0) {
    if (!fraction.empty() && all_zeros(number.c_str(), integer)) {
      o.put(word(ETKZ_N_ZERO_O));
    } else {
      etkz_spell_number(o, number.c_str(), integer, 0);
    }
  }
  if (!fraction.empty()) {
    o.put(word(ETKZ_N_POINT));
    etkz_spell_digits(o, fraction.c_str(), fraction.size(), 0, false);
  }
  if (both) o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_decimal_number(char* out, size_t cap, const char* text) {
  const char* stop = std::strchr(text, '.');
  EtkzOut o(out, cap);
  o.put(word(ETKZ_N_OPEN));
  const size_t integer = digit_span(text);
  if (integer > 0) etkz_spell_number(o, text, integer, ETKZ_ZERO_O);
  o.put(word(ETKZ_N_POINT));
  if (stop != nullptr) etkz_spell_digits(o, stop + 1, digit_span(stop + 1), 0, false);
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_plural_number(char* out, size_t cap, const char* text) {
  const size_t length = digit_span(text);
  EtkzOut o(out, cap);
  if (length == 0) return 0;
  if (text[0] == '0') {
    etkz_spell_digits(o, text, length, ETKZ_PLURAL, false);
  } else if (length == 4 && text[0] == '2' && text[1] == '0' && text[2] != '0' && text[3] == '0') {
    // The decades of this century in pairs: twenty twenties.
    etkz_spell_number(o, text, 2, ETKZ_YEAR);
    etkz_spell_number(o, text + 2, 2, ETKZ_PLURAL | ETKZ_YEAR);
  } else {
    etkz_spell_number(o, text, length, ETKZ_PLURAL | ETKZ_YEAR | ETKZ_GROUPED);
  }
  return o.tokens();
}

int etkz_read_fraction(char* out, size_t cap, const char* text) {
  const size_t numerator = digit_span(text);
  const char* rest = text + numerator;
  while (*rest != '\0' && !ucs_is_digit(*rest)) ++rest;
  const size_t denominator = digit_span(rest);
  EtkzOut o(out, cap);
  if (numerator == 0 || denominator == 0) return 0;
  const size_t zeros = significant_start(text, numerator);
  const bool one = numerator - zeros == 1 && text[zeros] == '1';
  const size_t skipped = std::min(significant_start(rest, denominator), denominator - 1);
  const char* below = rest + skipped;
  const size_t below_length = denominator - skipped;
  // A denominator of a hundred or more reads in brackets: nothing joins it.
  put_numerator(o, text, numerator, below_length < 3);
  const bool half = below_length == 1 && below[0] == '2';
  if (below_length == 1 && below[0] == '1') {
    o.put(word(ETKZ_N_ONETH));
  } else if (half) {
    o.put(word(one ? ETKZ_N_HALF : ETKZ_N_HALVES));
  } else if (below_length == 1 && below[0] != '0') {
    o.put(etkz_ordinal_units[below[0] - '0']);
  } else {
    etkz_spell_number(o, below, below_length, ETKZ_ORDINAL);
  }
  if (!one && !half) pluralise_last(o);
  return o.tokens();
}

int etkz_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*) {
  return etkz_read_cardinal(out, cap, digits);
}

int etkz_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int) {
  return etkz_read_ordinal(out, cap, digits);
}

int etkz_word_reader(char* out, size_t cap, const char* word) { return etkz_append_word(out, cap, word); }
