// Readers of phone numbers, fractions and abbreviation marks (see
// rppr_amounts.h).
#include "volgrin/preproc/rppr_amounts.h"

#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "volgrin/preproc/rppr_texts.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void rppr_read_phone(char* out, size_t cap, const char* text) {
  UcsReadingOutput reading(out, cap);
  const char* c = text;
  if (*c == '+') {
    reading.put(rppr_words[RPPR_PLUS]);
    ++c;
  }
  while (*c != '\0') {
    if (!is_digit(*c)) {
      ++c;
      continue;
    }
    // One group: its zeros before the first other digit, then the rest.
    for (; *c == '0'; ++c) reading.put(rppr_amount_words[RPPR_ZERO]);
    std::string rest;
    for (; is_digit(*c); ++c) rest += *c;
    if (!rest.empty()) reading.put((rest + " ").c_str());
  }
}

bool rppr_read_fraction(char* out, size_t cap, const char* text) {
  const std::string t(text);
  const size_t slash = t.find('/');
  if (slash != 1 || !is_digit(t[0]) || t[0] == '0') return false;
  const std::string under = t.substr(slash + 1);
  const int denominator = under == "10" ? 10 : under.size() == 1 && is_digit(under[0]) ? under[0] - '0' : 0;
  if (denominator < 2) return false;
  const int numerator = t[0] - '0';
  UcsReadingOutput reading(out, cap);
  reading.put(rppr_fraction_numerators[numerator]);
  reading.put(numerator == 1 ? rppr_fraction_singular[denominator] : rppr_fraction_plural[denominator]);
  return true;
}

void rppr_abbreviation_mark(char* out, size_t cap, const char* text) {
  std::string mark = rppr_amount_words[RPPR_ABBREVIATION];
  for (const char* c = text; *c != '\0' && *c != '.'; ++c) mark += *c;
  ucs_lower_cp1251(mark.data());
  UcsReadingOutput(out, cap).put(mark.c_str());
}
