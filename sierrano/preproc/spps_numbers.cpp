// Spanish cardinals and ordinals.
//
// Cardinals follow the long scale: the digits are read in periods of six
// (units, millones, billones, trillones), each period as up to two groups
// of three with "mil" between them. Ordinals read each group of three with
// its scale word ("milesimo", "millonesimo", "milmillonesimo" ...).
#include <string>

#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

constexpr size_t kMaxDigits = 24;  // four periods: up to the trillones
constexpr size_t kPeriod = 6;
constexpr size_t kGroup = 3;

// The digits of text; every "-" before the first digit counted in minus.
std::string digits_of(const char* text, int* minus) {
  std::string digits;
  for (; *text != '\0'; ++text) {
    if (*text >= '0' && *text <= '9') {
      digits += *text;
    } else if (*text == '-' && digits.empty() && minus != nullptr) {
      ++*minus;
    }
  }
  return digits;
}

std::string without_leading_zeros(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

// Value of up to three digits at the end of digits, before end.
int group_at(const std::string& digits, size_t end) {
  const size_t start = end > kGroup ? end - kGroup : 0;
  return std::stoi(digits.substr(start, end - start));
}

const char* unit_one(bool before_scale, int gender) {
  if (before_scale || gender == SPPS_MASCULINE) return spps_number_words[SPPS_UN];
  return gender == SPPS_FEMININE ? spps_number_words[SPPS_UNA] : spps_units[1];
}

// One group of three digits. before_scale: a scale word (mil, millon ...)
// follows, so a final one reads "un". Before a feminine noun the hundreds
// are feminine whatever follows them ("trescientas cuarenta y una").
int group_words(UcsReadingOutput& out, int value, bool before_scale, int gender) {
  const int h = value / 100;
  const int t = value / 10 % 10;
  const int u = value % 10;
  const bool round = t == 0 && u == 0;
  const bool feminine = gender == SPPS_FEMININE;
  int words = 0;
  if (h == 1) {
    words += out.append(spps_number_words[round ? SPPS_CIEN : SPPS_CIENTO]);
  } else if (h == 5) {
    words += out.append(spps_number_words[feminine ? SPPS_QUINIENTAS : SPPS_QUINIENTOS]);
  } else if (h > 0) {
    words += out.append((std::string(spps_hundred_stems[h]) + spps_number_words[feminine ? SPPS_CIENTAS : SPPS_CIENTOS])
                            .c_str());
  }
  if (t == 1) return words + out.append(spps_units[10 + u]);
  if (t == 2 && u > 0) {
    // "veintiun" with its stress mark before a noun or a scale word; else
    // "veintiuno" or "veintiuna".
    const bool apocope = before_scale || gender == SPPS_MASCULINE;
    const char* unit = u != 1 || apocope ? spps_stressed_units[u] : unit_one(false, gender);
    return words + out.append((std::string(spps_number_words[SPPS_VEINTI]) + unit).c_str());
  }
  if (t >= 2) {
    words += out.append(spps_tens[t - 2]);
    if (u == 0) return words;
    words += out.append(spps_number_words[SPPS_Y]);
  }
  if (u == 1) return words + out.append(unit_one(before_scale, gender));
  if (u > 1) words += out.append(spps_units[u]);
  return words;
}

// A number of at most kMaxDigits digits without leading zeros (not empty).
int cardinal_words(UcsReadingOutput& out, const std::string& digits, int gender) {
  int words = 0;
  const size_t periods = (digits.size() + kPeriod - 1) / kPeriod;
  for (size_t k = periods; k-- > 0;) {
    const size_t end = digits.size() - k * kPeriod;
    const size_t start = end > kPeriod ? end - kPeriod : 0;
    const int thousands = end - start > kGroup ? group_at(digits, end - kGroup) : 0;
    const int units = group_at(digits, end);
    if (thousands == 0 && units == 0) continue;
    const int period_gender = k == 0 ? gender : SPPS_MASCULINE;
    if (thousands > 1) words += group_words(out, thousands, true, period_gender);
    if (thousands > 0) words += out.append(spps_number_words[SPPS_MIL]);
    if (units > 0) words += group_words(out, units, k > 0, period_gender);
    if (k > 0) words += out.append(spps_scales[k - 1][thousands == 0 && units == 1 ? 0 : 1]);
  }
  return words;
}

// The ending of an ordinal word.
const char* ending(int plural, int feminine) { return spps_ordinal_endings[(feminine ? 2 : 0) + (plural ? 1 : 0)]; }

int ordinal_word(UcsReadingOutput& out, const char* stem, const char* end) {
  return out.append((std::string(stem) + end).c_str());
}

// One group of three digits of an ordinal, with the scale word of the
// groups after it.
int group_ordinal_words(UcsReadingOutput& out, int value, size_t scale, int feminine, int plural) {
  const int h = value / 100;
  const int t = value / 10 % 10;
  const int u = value % 10;
  const char* e = ending(plural, feminine);
  int words = 0;
  if (h > 0) words += ordinal_word(out, spps_ordinal_hundreds[h], e);
  if (t == 1 && u > 2) {
    words += ordinal_word(out, spps_ordinal_tens[1], e);
    words += ordinal_word(out, spps_ordinal_units[u - 1], e);
  } else if (t == 1) {
    words += ordinal_word(out, spps_ordinal_units[9 + u], e);
  } else {
    if (t > 1) words += ordinal_word(out, spps_ordinal_tens[t], e);
    // A single one before a scale word is the scale word alone (milesimo).
    if (u > 0 && !(value == 1 && scale > 0)) words += ordinal_word(out, spps_ordinal_units[u - 1], e);
  }
  if (scale > 0) words += ordinal_word(out, spps_ordinal_scales[scale], e);
  return words;
}

}  // namespace

int spps_read_cardinal(char* out, size_t cap, const char* text, int gender, int with_de) {
  UcsReadingOutput o(out, cap);
  int minus = 0;
  const std::string digits = without_leading_zeros(digits_of(text, &minus));
  int words = 0;
  for (int i = 0; i < minus; ++i) words += o.append(spps_number_words[SPPS_MENOS]);
  if (digits.empty()) {
    words += o.append(spps_units[0]);
  } else if (digits.size() > kMaxDigits) {
    words += ucs_append_digit_names(out, cap, digits.c_str(), spps_units);
  } else {
    words += cardinal_words(o, digits, gender);
  }
  if (with_de) words += UcsReadingOutput(out, cap).append(spps_number_words[SPPS_DE]);
  return words;
}

int spps_read_ordinal(char* out, size_t cap, const char* text, int plural, int feminine) {
  const std::string digits = without_leading_zeros(digits_of(text, nullptr));
  UcsReadingOutput o(out, cap);
  if (digits.empty()) return o.append(spps_units[0]);
  if (digits.size() > kMaxDigits) return ucs_append_digit_names(out, cap, digits.c_str(), spps_units);
  int words = 0;
  const size_t groups = (digits.size() + kGroup - 1) / kGroup;
  for (size_t s = groups; s-- > 0;) {
    const int value = group_at(digits, digits.size() - s * kGroup);
    if (value != 0) words += group_ordinal_words(o, value, s, feminine, plural);
  }
  return words;
}

int spps_cardinal_reader(char* out, size_t cap, const char* digits, int gender, int with_de, const char*,
                         const char*) {
  return spps_read_cardinal(out, cap, digits, gender, with_de);
}

int spps_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int plural, int feminine) {
  return spps_read_ordinal(out, cap, digits, plural, feminine);
}
