// German clock times, durations, dates and years.
#include <iterator>
#include <string>
#include <string_view>

#include "zadedarar/preproc/gppg_internal.h"
#include "zadedarar/preproc/gppg_readers.h"
#include "zadedarar/preproc/gppg_texts.h"

namespace {

using gppg::add;
using gppg::bare;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A run's number after one leading zero is dropped.
void number(std::string& s, std::string_view run) { gppg::cardinal(s, gppg::without_leading_zero(run)); }

// A four-digit year read as hundreds: the first two digits, "hundert",
// then the last two (or nothing for "00" when drop_zeros).
void hundreds(std::string& s, std::string_view digits, bool drop_zeros) {
  gppg::cardinal(s, digits.substr(0, 2));
  s += gppg_reader_words[GPPG_R_HUNDERT];
  std::string_view last = digits.substr(2, 2);
  // 1603, 1905: the last digit alone (sechzehnhundertdrei).
  if (last[0] == '0' && last[1] != '0') last = last.substr(1);
  if (!(drop_zeros && last == "00")) gppg::cardinal(s, last);
}

// The name of a table of (key, name) rows whose key starts the word, or
// null. n: the letters compared.
const char* name_of(const char* const (*table)[2], size_t rows, std::string_view word, size_t n) {
  if (word.size() < n) return nullptr;
  for (size_t i = 0; i < rows; ++i) {
    if (word.substr(0, n) == table[i][0]) return table[i][1];
  }
  return nullptr;
}

// The letters of text from at up to a blank or a digit; at moves past them.
std::string_view next_word(std::string_view text, size_t* at) {
  while (*at < text.size() && text[*at] == ' ') ++*at;
  const size_t start = *at;
  while (*at < text.size() && text[*at] != ' ' && !is_digit(text[*at])) ++*at;
  return text.substr(start, *at - start);
}

}  // namespace

namespace gppg {

void year4(std::string& s, std::string_view digits) {
  if (digits.size() == 4 && digits.substr(0, 2) == "20") {
    year(s, digits);
  } else if (digits.size() == 4) {
    hundreds(s, digits, true);
  } else {
    cardinal(s, digits);
  }
}

void year(std::string& s, std::string_view digits) {
  if (digits.size() != 4) {
    cardinal(s, digits);
  } else if (digits[0] == '1' && digits[1] != '0' && digits[2] == '0') {
    year4(s, digits);
  } else if (digits[0] == '1' && digits[1] != '0') {
    hundreds(s, digits, false);
  } else if (digits.substr(0, 3) == "200" && digits[3] != '0') {
    cardinal(s, "2000");
    cardinal(s, digits.substr(3));
  } else {
    cardinal(s, digits);
  }
}

}  // namespace gppg

int gppg_read_clock_time(char* out, size_t cap, const char* text) {
  gppg::DigitRuns runs(text);
  std::string s;
  const std::string_view hours = gppg::without_leading_zero(runs.next());
  if (hours == "0") {
    s += gppg_reader_words[GPPG_R_NULL_HOUR];
  } else {
    gppg::cardinal(s, hours);
  }
  s += gppg_reader_words[GPPG_R_UHR];
  const std::string_view minutes = runs.next();
  if (!minutes.empty() && minutes != "0" && minutes != "00") number(s, minutes);
  const std::string_view seconds = runs.next();
  if (!seconds.empty() && seconds != "0" && seconds != "00") {
    s += gppg_reader_words[GPPG_R_UND];
    number(s, seconds);
    s += gppg_reader_words[GPPG_R_SEKUNDEN];
  }
  return gppg::emit(out, cap, s);
}

int gppg_read_duration(char* out, size_t cap, const char* text) {
  gppg::DigitRuns runs(text);
  const std::string_view hours = runs.next();
  const std::string_view minutes = runs.next();
  const std::string_view seconds = runs.next();
  const bool read_hours = !gppg::all_zeros(hours);
  const bool read_minutes = !gppg::all_zeros(minutes);
  const bool read_seconds = !gppg::all_zeros(seconds);
  std::string s;
  if (read_hours) {
    number(s, hours);
    s += gppg_reader_words[GPPG_R_STUNDEN];
  }
  if (read_minutes) {
    if (read_hours && !read_seconds) s += gppg_reader_words[GPPG_R_UND];
    number(s, minutes);
    s += gppg_reader_words[GPPG_R_MINUTEN];
  }
  if (read_seconds) {
    if (read_hours || read_minutes) s += gppg_reader_words[GPPG_R_UND];
    number(s, seconds);
    s += gppg_reader_words[GPPG_R_SEKUNDEN];
  }
  if (s.empty()) s = gppg_reader_words[GPPG_R_NULL_UHR];
  return gppg::emit(out, cap, s);
}

int gppg_read_numeric_date(char* out, size_t cap, const char* text, int a, int b) {
  if (a == 0 && b == 0) b = 1;
  gppg::DigitRuns runs(text);
  std::string s;
  gppg::ordinal(s, gppg::without_leading_zero(runs.next()), a, b);
  gppg::ordinal(s, gppg::without_leading_zero(runs.next()), a, b);
  const std::string_view year = runs.next();
  if (year.size() == 2) {
    gppg::cardinal(s, year);
  } else if (!year.empty()) {
    gppg::year4(s, year);
  }
  return gppg::emit(out, cap, s);
}

int gppg_read_year(char* out, size_t cap, const char* digits) {
  std::string s;
  gppg::year(s, gppg::leading_digits(digits));
  return gppg::emit(out, cap, s);
}

int gppg_read_year4(char* out, size_t cap, const char* digits) {
  std::string s;
  gppg::year4(s, gppg::leading_digits(digits));
  return gppg::emit(out, cap, s);
}

int gppg_read_year_range(char* out, size_t cap, const char* text) {
  gppg::DigitRuns runs(text);
  std::string s;
  for (int i = 0; i < 2; ++i) {
    if (i == 1) s += gppg_ppg_words[GPPG_P_BIS];
    const std::string_view year = runs.next();
    if (year.size() == 4) {
      gppg::year4(s, year);
    } else {
      gppg::cardinal(s, year);
    }
  }
  return gppg::emit(out, cap, s);
}

int gppg_read_named_date(char* out, size_t cap, const char* text, int a, int b) {
  const std::string_view t(text);
  std::string s;
  size_t at = 0;
  if (!t.empty() && !is_digit(t[0])) {
    const std::string_view weekday = next_word(t, &at);
    if (const char* name = name_of(gppg_weekdays, std::size(gppg_weekdays), weekday, 2)) s += name;
  }
  while (at < t.size() && !is_digit(t[at])) ++at;
  const std::string_view day = gppg::leading_digits(t.substr(at));
  at += day.size();
  gppg::ordinal(s, gppg::without_leading_zero(day), a, b);
  const std::string_view month = next_word(t, &at);
  if (const char* name = name_of(gppg_months, std::size(gppg_months), month, 3)) s += name;
  while (at < t.size() && !is_digit(t[at])) ++at;
  const std::string_view year = gppg::leading_digits(t.substr(at));
  if (!year.empty()) gppg::year4(s, year);
  return gppg::emit(out, cap, s);
}
