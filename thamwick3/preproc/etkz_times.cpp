// English readers of clock times, durations, dates, years and telephone
// numbers.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_token.h"
#include "thamwick3/preproc/etkz_output.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "thamwick3/preproc/etkz_texts.h"

namespace {

const char* word(int id) { return etkz_reader_words[id]; }

// The digit fields of a time (hours, minutes, seconds), each of up to six
// digits.
struct TimeFields {
  std::string field[3];
  int count = 0;

  explicit TimeFields(const char* text) {
    const char* p = text;
    while (count < 3) {
      while (*p != '\0' && !ucs_is_digit(*p)) ++p;
      if (*p == '\0') break;
      const char* start = p;
      while (ucs_is_digit(*p)) ++p;
      field[count++].assign(start, static_cast<size_t>(std::min<ptrdiff_t>(p - start, 6)));
    }
  }
  static bool zero(const std::string& f) { return f == "0" || f == "00"; }
  static int value(const std::string& f) { return ucs_atoi_n(f.c_str(), f.size()); }
};

void put_number(EtkzOut& out, const std::string& digits, int flags) {
  etkz_spell_number(out, digits.c_str(), digits.size(), flags);
}

// A two-digit hour without its leading zero.
std::string hour_of(const std::string& hours) {
  return hours.size() == 2 && hours[0] == '0' ? hours.substr(1) : hours;
}

// The hour after hours on a twelve-hour clock face (12 and 24 are
// followed by 1).
std::string next_hour(const std::string& hours) {
  const int value = TimeFields::value(hour_of(hours));
  return std::to_string(value == 12 || value == 24 ? 1 : value + 1);
}

// The minutes of a clock time after its hour: "oh five" for 05.
void put_minutes(EtkzOut& out, const std::string& minutes) {
  if (minutes.size() == 2 && minutes[0] == '0') {
    out.put(word(ETKZ_N_OH));
    put_number(out, minutes.substr(1), ETKZ_YEAR);
  } else {
    put_number(out, minutes, ETKZ_YEAR);
  }
}

// The British reading of a time without seconds: o'clock, quarter past,
// half past, quarter to, or the hour and the minutes.
void put_british_time(EtkzOut& out, const std::string& hours, const std::string& minutes) {
  const std::string hour = hour_of(hours);
  const bool midnight = TimeFields::value(hour) == 0;
  auto put_hour = [&](const std::string& h) {
    if (TimeFields::value(h) == 0) {
      out.put(word(ETKZ_N_MIDNIGHT));
    } else {
      put_number(out, h, ETKZ_YEAR);
    }
  };
  if (minutes == "00") {
    if (midnight) {
      out.put(word(ETKZ_N_MIDNIGHT));
    } else {
      put_number(out, hour, ETKZ_YEAR);
      out.put(word(ETKZ_N_OCLOCK));
    }
  } else if (minutes == "15") {
    out.put(word(ETKZ_N_QUARTER_PAST));
    put_hour(hour);
  } else if (minutes == "30") {
    out.put(word(ETKZ_N_HALF_PAST));
    put_hour(hour);
  } else if (minutes == "45") {
    out.put(word(ETKZ_N_QUARTER_TO));
    put_number(out, next_hour(hours), ETKZ_YEAR);
  } else {
    put_number(out, hour, ETKZ_YEAR);
    put_minutes(out, minutes);
  }
}

// One duration field: "( n - unit )".
void put_duration_field(EtkzOut& out, const std::string& digits, int unit) {
  out.put(word(ETKZ_N_OPEN));
  put_number(out, digits, ETKZ_YEAR);
  out.put(word(ETKZ_N_DASH));
  out.put(etkz_duration_units[unit][TimeFields::value(digits) > 1 ? 1 : 0]);
  out.put(word(ETKZ_N_CLOSE));
}

// A year of the digit classifier: two digits widened (0-9 and 10-30 in
// this century, 31-99 in the last), read in groups.
void put_year(EtkzOut& out, const char* year, int value) {
  std::string digits = year;
  if (value < 100) digits = std::to_string(value <= 30 ? 2000 + value : 1900 + value);
  put_number(out, digits, ETKZ_YEAR | ETKZ_GROUPED);
}

// A telephone digit group read into words (bracketed as the readers write
// them).
std::string phone_group(const std::string& group) {
  char words[ETKZ_READING_CAP] = "";
  EtkzOut out(words, sizeof words);
  size_t trailing = 0;
  while (trailing < group.size() && group[group.size() - 1 - trailing] == '0') ++trailing;
  const size_t length = group.size();
  if (trailing == length || (length == trailing + 1 && trailing < 2)) {
    etkz_spell_digits(out, group.c_str(), length, 0, false);
  } else if (length == trailing + 1) {
    put_number(out, group, ETKZ_YEAR);
  } else {
    const size_t last = length - trailing - 1;  // the last digit other than 0
    for (size_t i = 0; i < last; ++i) etkz_spell_digits(out, group.c_str() + i, 1, 0, false);
    etkz_spell_number(out, group.c_str() + last, trailing + 1, ETKZ_YEAR);
  }
  return words;
}

// The digit runs of text.
std::vector<std::string> digit_runs(const char* text) {
  std::vector<std::string> runs;
  for (const char* p = text; *p != '\0';) {
    if (!ucs_is_digit(*p)) {
      ++p;
      continue;
    }
    const char* start = p;
    while (ucs_is_digit(*p)) ++p;
    runs.emplace_back(start, static_cast<size_t>(p - start));
  }
  return runs;
}

// The first entry of a (name, key) table whose key the word contains, or
// -1.
template <size_t N>
int find_name(const std::string& text, const char* const (&table)[N][2]) {
  for (size_t i = 0; i < N; ++i) {
    if (text.find(table[i][1]) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

// The year of a date written with words.
void put_word_date_year(EtkzOut& out, const std::string& year) {
  if (year.size() == 4 && year[1] != '0') {
    etkz_spell_pair(out, year.c_str(), 2);
    etkz_spell_pair(out, year.c_str() + 2, 2);
  } else if (year.size() == 2 && year[0] <= '6') {
    put_number(out, "20" + year, ETKZ_YEAR);
  } else if (year.size() == 2) {
    put_number(out, year, ETKZ_YEAR);
  } else if (year.size() <= 4 && year[0] != '0') {
    put_number(out, year, ETKZ_YEAR);
  } else {
    etkz_spell_digits(out, year.c_str(), year.size(), ETKZ_ZERO_O, false);
  }
}

// a < b for two digit runs of any length.
bool less_than(const std::string& a, const std::string& b) {
  const size_t za = std::min(a.find_first_not_of('0'), a.size());
  const size_t zb = std::min(b.find_first_not_of('0'), b.size());
  const size_t la = a.size() - za;
  const size_t lb = b.size() - zb;
  if (la != lb) return la < lb;
  return a.compare(za, la, b, zb, lb) < 0;
}

}  // namespace

int etkz_read_hour(char* out, size_t cap, const char* text, int country) {
  const TimeFields t(text);
  EtkzOut o(out, cap);
  if (t.count == 0) return 0;
  const bool american = country == ETKZ_COUNTRY_USA;
  const bool seconds = t.count == 3;
  o.put(word(ETKZ_N_OPEN));
  if (american || (seconds && !TimeFields::zero(t.field[2]))) {
    put_number(o, t.field[0], ETKZ_YEAR);
    if (t.count > 1) {
      o.put(word(ETKZ_N_DASH));
      const std::string& minutes = t.field[1];
      if (TimeFields::zero(minutes) && !seconds) {
        o.put(word(ETKZ_N_OCLOCK));
      } else {
        put_minutes(o, minutes);
      }
    }
    if (seconds) {
      o.put(word(ETKZ_N_DASH));
      o.put(word(ETKZ_N_OPEN));
      o.put(word(ETKZ_N_AND));
      o.put(word(ETKZ_N_DASH));
      put_number(o, t.field[2], ETKZ_YEAR);
      o.put(word(ETKZ_N_DASH));
      o.put(word(TimeFields::value(t.field[2]) < 2 ? ETKZ_N_SECOND : ETKZ_N_SECONDS));
      o.put(word(ETKZ_N_CLOSE_SECONDS));
    }
  } else {
    put_british_time(o, t.field[0], t.count > 1 ? t.field[1] : "00");
  }
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_duration(char* out, size_t cap, const char* text) {
  const TimeFields t(text);
  EtkzOut o(out, cap);
  if (t.count == 0) return 0;
  const bool seconds = t.count == 3 && !TimeFields::zero(t.field[2]);
  o.put(word(ETKZ_N_OPEN));
  if (!TimeFields::zero(t.field[0])) put_duration_field(o, t.field[0], 0);
  if (t.count > 1) {
    o.put(word(ETKZ_N_DASH));
    if (!TimeFields::zero(t.field[1]) || seconds) put_duration_field(o, t.field[1], 1);
  }
  if (t.count > 2) {
    o.put(word(ETKZ_N_DASH));
    if (seconds) {
      o.put(word(ETKZ_N_AND));
      put_duration_field(o, t.field[2], 2);
    }
  }
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_phone(char* out, size_t cap, const char* text) {
  EtkzOut o(out, cap);
  o.put(word(ETKZ_N_OPEN));
  bool plus = false;
  int digit_free = 0;
  for (std::string w : etkz_split_blanks(text)) {
    bool digits = false;
    for (char& c : w) {
      if (c == '+') plus = true;
      if (ucs_is_digit(c)) {
        digits = true;
      } else {
        c = ' ';
      }
    }
    if (!digits) {
      ++digit_free;
      continue;
    }
    for (const std::string& group : etkz_split_blanks(w)) {
      std::string joined;
      if (plus) {
        joined = word(ETKZ_N_AREA_CODE);
        plus = false;
      }
      bool first = true;
      for (const std::string& token : etkz_split_blanks(phone_group(group))) {
        if (token == "(" || token == ")") continue;
        if (!first) {
          if (digit_free > 0) {
            joined += ' ';
            --digit_free;
          } else {
            joined += '-';
          }
        }
        joined += token;
        first = false;
      }
      joined += ' ';
      o.put(joined.c_str());
    }
  }
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_date(char* out, size_t cap, const DateFields& date, int country) {
  EtkzOut o(out, cap);
  const bool month = date.month_value >= 1 && date.month_value <= 12;
  const bool day = date.day[0] != '\0';
  o.put(word(ETKZ_N_OPEN));
  if (country == ETKZ_COUNTRY_USA) {
    if (month) o.put(etkz_months[date.month_value - 1][0]);
    if (day) etkz_spell_number(o, date.day, std::strlen(date.day), ETKZ_ORDINAL | ETKZ_YEAR);
  } else {
    if (day) {
      etkz_spell_number(o, date.day, std::strlen(date.day), ETKZ_ORDINAL | ETKZ_YEAR);
      o.put(word(ETKZ_N_OF));
    }
    if (month) o.put(etkz_months[date.month_value - 1][0]);
  }
  if (date.year[0] != '\0') put_year(o, date.year, date.year_value);
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_date_interval(char* out, size_t cap, const char* text) {
  const char* dash = std::strchr(text, '-');
  if (dash == nullptr) return 0;
  const std::string a(text, static_cast<size_t>(dash - text));
  const std::string b(dash + 1);
  EtkzOut o(out, cap);
  o.put(word(ETKZ_N_OPEN));
  if (less_than(a, b)) {
    put_number(o, a, ETKZ_YEAR | ETKZ_GROUPED);
    o.put(word(ETKZ_N_CLOSE));
    o.put(word(ETKZ_N_TO));
    o.put(word(ETKZ_N_OPEN));
    put_number(o, b, ETKZ_YEAR | ETKZ_GROUPED);
  } else {
    etkz_spell_digits(o, a.c_str(), a.size(), 0, false);
    o.put(word(ETKZ_N_CLOSE));
    o.put(word(ETKZ_N_OPEN));
    etkz_spell_digits(o, b.c_str(), b.size(), 0, false);
  }
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_word_date(char* out, size_t cap, const char* text) {
  const char* first_digit = text;
  while (*first_digit != '\0' && !ucs_is_digit(*first_digit)) ++first_digit;
  std::string names(text, static_cast<size_t>(first_digit - text));
  for (char& c : names) {
    if (c == ',') c = ' ';
  }
  const std::vector<std::string> words = etkz_split_blanks(names);
  size_t at = 0;
  int weekday = -1;
  int month = -1;
  bool the = false;
  if (at < words.size() && (weekday = find_name(words[at], etkz_weekdays)) >= 0) ++at;
  if (at < words.size() && (month = find_name(words[at], etkz_months)) >= 0) ++at;
  if (at < words.size() && words[at] == "the") the = true;

  const std::vector<std::string> runs = digit_runs(first_digit);
  std::string day;
  std::string year;
  if (!runs.empty()) {
    const std::string& run = runs[0];
    const bool is_year = run[0] == '0' || run.size() > 2 || ucs_atoi_n(run.c_str(), run.size()) >= 32;
    if (is_year) {
      year = run;
    } else {
      day = run;
      if (runs.size() > 1) year = runs[1];
    }
  }
  EtkzOut o(out, cap);
  if (weekday >= 0) o.put(etkz_weekdays[weekday][0]);
  if (month >= 0) o.put(etkz_months[month][0]);
  if (!day.empty()) {
    if (the) o.put(word(ETKZ_N_THE));
    put_number(o, day, ETKZ_ORDINAL);
  }
  if (!year.empty()) put_word_date_year(o, year);
  return o.tokens();
}

int etkz_read_day_first_date(char* out, size_t cap, const char* text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == ',' || c == '.') c = ' ';
  }
  int weekday = -1;
  int month = -1;
  std::string day;
  std::string year;
  for (const std::string& w : etkz_split_blanks(lower)) {
    if (ucs_is_digit(w[0])) {
      const size_t digits = std::min(w.find_first_not_of("0123456789"), w.size());
      (day.empty() ? day : year) = w.substr(0, digits);
    } else if (day.empty() && weekday < 0) {
      weekday = find_name(w, etkz_weekdays);
    } else if (month < 0) {
      month = find_name(w, etkz_months);
    }
  }
  EtkzOut o(out, cap);
  if (weekday >= 0) o.put(etkz_weekdays[weekday][0]);
  o.put(word(ETKZ_N_THE));
  put_number(o, day, ETKZ_ORDINAL);
  o.put(word(ETKZ_N_OF));
  if (month >= 0) o.put(etkz_months[month][0]);
  if (!year.empty()) put_word_date_year(o, year);
  return o.tokens();
}

int etkz_read_year(char* out, size_t cap, const char* text) {
  EtkzOut o(out, cap);
  size_t length = 0;
  while (ucs_is_digit(text[length])) ++length;
  o.put(word(ETKZ_N_OPEN));
  if (length == 4 && text[0] == '1' && text[1] == '0' && text[2] != '0') {
    // 1010-1099 in pairs: ten sixty-six.
    put_number(o, "10", ETKZ_YEAR);
    put_number(o, std::string(text + 2, 2), ETKZ_YEAR);
  } else if (length == 4 && text[0] == '1' && text[1] == '0' && text[3] != '0') {
    // 1001-1009: ten oh five.
    put_number(o, "10", ETKZ_YEAR);
    o.put(word(ETKZ_N_OH));
    put_number(o, std::string(text + 3, 1), ETKZ_YEAR);
  } else {
    etkz_spell_number(o, text, length, ETKZ_YEAR | ETKZ_GROUPED);
  }
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}

int etkz_read_year_in_pairs(char* out, size_t cap, const char* text) {
  size_t length = 0;
  while (ucs_is_digit(text[length])) ++length;
  if (length != 4 || text[0] != '2' || text[1] != '0' || text[2] == '0') return etkz_read_year(out, cap, text);
  EtkzOut o(out, cap);
  o.put(word(ETKZ_N_OPEN));
  put_number(o, "20", ETKZ_YEAR);
  put_number(o, std::string(text + 2, 2), ETKZ_YEAR);
  o.put(word(ETKZ_N_CLOSE));
  return o.tokens();
}
