// Dates and clock times written with full stops (rppr_dates.h).
#include "volgrin/preproc/rppr_dates.h"

#include <string>
#include <vector>

#include "global/lib_ucs/ucs_reading_output.h"
#include "volgrin/preproc/rppr_dates_texts.h"

namespace {

// The runs of digits between the full stops; empty when anything else is
// in the token.
std::vector<std::string> dotted_parts(const char* token) {
  std::vector<std::string> parts(1);
  for (const char* c = token; *c != '\0'; ++c) {
    if (*c == '.') {
      parts.emplace_back();
    } else if (*c >= '0' && *c <= '9' && parts.back().size() < 4) {
      parts.back().push_back(*c);
    } else {
      return {};
    }
  }
  for (const std::string& part : parts) {
    if (part.empty()) return {};
  }
  return parts;
}

int value_of(const std::string& digits) {
  int value = 0;
  for (const char d : digits) value = value * 10 + (d - '0');
  return value;
}

}  // namespace

bool rppr_is_clock_word(const char* word) {
  if (word == nullptr || word[0] == '\0') return false;
  const std::string key = " " + std::string(word) + " ";
  return std::string(rppr_clock_words[0]).find(key) != std::string::npos;
}

int rppr_read_date(char* out, size_t cap, const char* token) {
  const std::vector<std::string> parts = dotted_parts(token);
  if (parts.size() < 2 || parts.size() > 3) return 0;
  const std::string& day = parts[0];
  const std::string& month = parts[1];
  if (day.size() > 2 || month.size() != 2) return 0;
  const int d = value_of(day);
  const int m = value_of(month);
  if (d < 1 || d > 31 || m < 1 || m > 12) return 0;
  if (parts.size() == 3 && parts[2].size() != 2 && parts[2].size() != 4) return 0;
  std::string reading = std::to_string(d) + " " + rppr_month_names[m - 1] + " ";
  if (parts.size() == 3) {
    reading += parts[2] + " ";
    // A year of two digits is not known as a year by its digits alone.
    if (parts[2].size() == 2) reading += std::string(rppr_date_year[0]) + " ";
  }
  return UcsReadingOutput(out, cap).append(reading.c_str());
}

int rppr_read_clock(char* out, size_t cap, const char* token) {
  const std::vector<std::string> parts = dotted_parts(token);
  if (parts.size() != 2 || parts[0].size() > 2 || parts[1].size() != 2) return 0;
  const int hours = value_of(parts[0]);
  if (hours > 23 || value_of(parts[1]) > 59) return 0;
  const std::string clock = std::to_string(hours) + ":" + parts[1] + " ";
  return UcsReadingOutput(out, cap).append(clock.c_str());
}
