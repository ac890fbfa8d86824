// The number readers of the Russian pre-processor (rppr_readers.h).
#include "volgrin/preproc/rppr_readers.h"

#include <string>

#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"
#include "volgrin/preproc/rppr_texts.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int rppr_read_cardinal(char* out, size_t cap, const char* text) {
  std::string digits;
  for (const char* p = text; *p != '\0'; ++p) {
    if (is_digit(*p)) digits.push_back(*p);
  }
  UcsReadingOutput output(out, cap);
  const bool appended = output.put(digits.c_str()) && !digits.empty();
  output.append_char(' ');
  return appended ? 1 : 0;
}

int rppr_read_ordinal(char* out, size_t cap, const char* text) { return rppr_read_cardinal(out, cap, text); }

int rppr_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*) {
  return rppr_read_cardinal(out, cap, digits);
}

int rppr_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int) {
  return rppr_read_ordinal(out, cap, digits);
}

int rppr_read_decimal(char* out, size_t cap, const char* text, char separator) {
  std::string work;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != separator) work.push_back(*p);
  }
  size_t integer_end = 0;
  while (integer_end < work.size() && is_digit(work[integer_end])) ++integer_end;
  const std::string integer = work.substr(0, integer_end);
  int count = rppr_read_cardinal(out, cap, integer.empty() ? "0" : integer.c_str());
  // The one character after the integer part is the decimal mark.
  if (integer_end + 1 >= work.size()) return count;
  UcsReadingOutput output(out, cap);
  count += output.put(rppr_words[RPPR_AND]) ? 1 : 0;
  const std::string fraction = work.substr(integer_end + 1);
  if (fraction.size() > 2) {
    return count + ucs_append_digit_names(out, cap, fraction.c_str(), rppr_digit_names);
  }
  count += rppr_read_cardinal(out, cap, fraction.c_str());
  const char* word = fraction.size() == 1 ? rppr_words[RPPR_TENTHS] : rppr_words[RPPR_HUNDREDTHS];
  return count + (UcsReadingOutput(out, cap).put(word) ? 1 : 0);
}

int rppr_read_scientific(char* out, size_t cap, const char* token) {
  int count = 0;
  std::string mantissa = token;
  if (token[0] == '-' || token[0] == '+') {
    count += UcsReadingOutput(out, cap).put(rppr_words[token[0] == '-' ? RPPR_MINUS : RPPR_PLUS]) ? 1 : 0;
    mantissa.erase(0, 1);
  }
  std::string exponent;
  const size_t e = mantissa.find_first_of("Ee");
  if (e != std::string::npos) {
    exponent = mantissa.substr(e + 1);
    mantissa.erase(e);
  }
  if (mantissa.find(',') != std::string::npos) {
    count += rppr_read_decimal(out, cap, mantissa.c_str(), '.');
  } else if (mantissa.find('.') != std::string::npos) {
    count += rppr_read_decimal(out, cap, mantissa.c_str(), ',');
  } else {
    count += rppr_read_cardinal(out, cap, mantissa.c_str());
  }
  count += UcsReadingOutput(out, cap).append(rppr_words[RPPR_TIMES_TEN_TO]);
  size_t at = 0;
  if (!exponent.empty() && exponent[0] == '-') {
    count += UcsReadingOutput(out, cap).put(rppr_words[RPPR_MINUS]) ? 1 : 0;
    at = 1;
  } else if (!exponent.empty() && exponent[0] == '+') {
    at = 1;
  }
  return count + rppr_read_cardinal(out, cap, exponent.c_str() + at);
}
