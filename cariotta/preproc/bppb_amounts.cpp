// Brazilian Portuguese readings of times, durations, dates, decimals,
// scientific notation, money and telephone numbers.
#include <cstring>
#include <string>
#include <vector>

#include "cariotta/preproc/bppb_readers.h"
#include "cariotta/preproc/bppb_texts.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_readers.h"
#include "global/lib_ucs/ucs_token.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The runs of digits of text, in order.
std::vector<std::string> digit_runs(const char* text) {
  std::vector<std::string> runs;
  for (const char* p = text; *p != '\0';) {
    if (!is_digit(*p)) {
      ++p;
      continue;
    }
    const char* end = p;
    while (is_digit(*end)) ++end;
    runs.emplace_back(p, static_cast<size_t>(end - p));
    p = end;
  }
  return runs;
}

// The blank-separated words of text.
std::vector<std::string> words_of(const std::string& text) {
  BppbReading split;
  split.add(text);
  std::vector<std::string> words;
  const std::string joined = split.text(false);
  size_t at = 0;
  while (at < joined.size()) {
    const size_t end = std::min(joined.find(' ', at), joined.size());
    words.push_back(joined.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

bool has_all(const std::string& word, const char* letters) {
  for (const char* p = letters; *p != '\0'; ++p) {
    if (word.find(*p) == std::string::npos) return false;
  }
  return true;
}

bool reads_one(const std::string& digits) { return ucs_is_one(digits.c_str(), ','); }
bool reads_zero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

// Each digit's name.
void add_digit_names(BppbReading& r, const std::string& digits) {
  for (char c : digits) {
    if (is_digit(c)) r.add(bppb_units[c - '0']);
  }
}

// A code of the telephone reader: each leading zero as "zero", the rest as
// a cardinal.
void add_code(BppbReading& r, const std::string& digits) {
  size_t zeros = 0;
  while (zeros < digits.size() && digits[zeros] == '0') {
    r.add(bppb_phone_words[BPPB_LEADING_ZERO]);
    ++zeros;
  }
  if (zeros < digits.size()) r.add(bppb_cardinal_text(digits.c_str() + zeros, 0, 0));
}

// A non-geographic prefix (0800 for free calls, 0300, 0500, 0900): four
// digits, 0 first and 00 last; no area code.
bool is_service_prefix(const std::string& digits) {
  return digits.size() == 4 && digits[0] == '0' && digits.compare(2, 2, "00") == 0;
}

// The day of a date: the first of a month is "primeiro", any other day its
// cardinal.
void add_day(BppbReading& r, const std::string& digits) {
  if (ucs_atoi_n(digits.c_str(), digits.size()) == 1) {
    r.add(bppb_time_words[BPPB_FIRST_DAY]);
  } else {
    r.add(bppb_cardinal_text(digits.c_str(), 0, 0));
  }
}

// The part of a duration with its unit word, when it is not zero.
void add_duration_part(BppbReading& r, const std::string& digits, int feminine, int one, int many) {
  if (reads_zero(digits)) return;
  r.add(bppb_cardinal_text(digits.c_str(), feminine, 0));
  r.add(bppb_time_words[reads_one(digits) ? one : many]);
}

// The currency of a lower-cased amount.
BppbCurrency currency_of(const std::string& amount) {
  if (amount.find('\x80') != std::string::npos) return BPPB_CUR_EURO;
  if (amount.find('\xA3') != std::string::npos) return BPPB_CUR_POUND;
  if (amount.find('\xA5') != std::string::npos) return BPPB_CUR_YEN;
  if (amount.find_first_of("\xA2\xC7\xE7") != std::string::npos) return BPPB_CUR_CENT;
  if (amount.find('$') != std::string::npos) {
    const bool us = amount.find('u') != std::string::npos && amount.find('s') != std::string::npos;
    if (us) return BPPB_CUR_DOLLAR;
    if (amount.find('r') != std::string::npos) return BPPB_CUR_REAL;
    return BPPB_CUR_DOLLAR;  // a dollar sign alone is the dollar
  }
  return BPPB_CUR_DOLLAR;
}

}  // namespace

int bppb_read_hour(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  BppbReading r;
  if (runs.empty()) return 0;
  const std::string& hour = runs[0];
  const bool midnight = reads_zero(hour);
  const bool noon = ucs_atoi_n(hour.c_str(), hour.size()) == 12;
  if (midnight) {
    r.add(bppb_time_words[BPPB_MEIA_NOITE]);
  } else if (noon) {
    r.add(bppb_time_words[BPPB_MEIO_DIA]);
  } else {
    r.add(bppb_cardinal_text(hour.c_str(), 1, 0));
  }
  if (runs.size() >= 2) {
    const std::string& minutes = runs[1];
    if (reads_zero(minutes)) {
      if (!midnight && !noon) r.add(bppb_time_words[reads_one(hour) ? BPPB_HORA : BPPB_HORAS]);
    } else {
      r.add(bppb_time_words[BPPB_E_MINUTES]);
      if (ucs_atoi_n(minutes.c_str(), minutes.size()) == 30) {
        r.add(bppb_time_words[BPPB_MEIA]);
      } else {
        r.add(bppb_cardinal_text(minutes.c_str(), 0, 0));
      }
    }
  }
  return r.write(out, cap, true);
}

int bppb_read_duration(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  BppbReading r;
  if (runs.size() >= 1) add_duration_part(r, runs[0], 1, BPPB_D_HORA, BPPB_D_HORAS);
  if (runs.size() >= 2) add_duration_part(r, runs[1], 0, BPPB_D_MINUTO, BPPB_D_MINUTOS);
  if (runs.size() >= 3) add_duration_part(r, runs[2], 0, BPPB_D_SEGUNDO, BPPB_D_SEGUNDOS);
  if (r.empty()) r.add(bppb_time_words[BPPB_ZERO_SEGUNDO]);
  return r.write(out, cap, true);
}

int bppb_read_numeric_date(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  if (runs.size() < 2) return 0;
  const int month = ucs_atoi_n(runs[1].c_str(), runs[1].size());
  if (month < 1 || month > 12) return 0;
  BppbReading r;
  add_day(r, runs[0]);
  r.add(bppb_time_words[BPPB_DE_MONTH]);
  r.add(bppb_months[month - 1]);
  if (runs.size() >= 3) {
    std::string year = runs[2];
    if (year.size() == 2) year = (ucs_atoi_n(year.c_str(), 2) <= 70 ? "20" : "19") + year;
    r.add(bppb_time_words[BPPB_DE_YEAR]);
    r.add(bppb_cardinal_text(year.c_str(), 0, 0));
  }
  return r.write(out, cap, true);
}

int bppb_read_word_date(char* out, size_t cap, const char* text, int mode) {
  std::string lowered(text);
  ucs_lower_latin1(lowered.data());
  // A comma after the day is no word of its own.
  for (char& c : lowered) {
    if (c == ',') c = ' ';
  }
  const std::vector<std::string> words = words_of(lowered);
  size_t next = 0;
  BppbReading r;
  if (mode == 0) {
    if (words.empty()) return 0;
    int weekday = -1;
    for (int d = 0; d < 7 && weekday < 0; ++d) {
      for (const char* key : bppb_weekday_keys[d]) {
        if (words[0].compare(0, std::strlen(key), key) == 0) weekday = d;
      }
    }
    if (weekday < 0) return 0;
    r.add(bppb_weekdays[weekday]);
    next = 1;
  }
  if (mode == 0 || mode == 1) {
    if (next < words.size()) {
      std::string day = words[next++];
      ucs_remove_chars(day.data(), ".");
      day.resize(std::strlen(day.c_str()));
      add_day(r, day);
    }
    if (next < words.size() && has_all(words[next], "de") && !has_all(words[next], "dez")) {
      r.add(bppb_time_words[BPPB_DE_YEAR]);
      ++next;
    }
  }
  if (next >= words.size()) return 0;
  int month = -1;
  for (int m = 0; m < 12 && month < 0; ++m) {
    if (has_all(words[next], bppb_month_keys[m])) month = m;
  }
  if (month < 0) return 0;
  r.add(bppb_months[month]);
  ++next;
  if (next < words.size()) {
    if (has_all(words[next], "de")) {
      r.add(bppb_time_words[BPPB_DE_YEAR]);
      ++next;
    }
    std::string year;
    for (size_t i = next; i < words.size(); ++i) year += words[i];
    if (!digit_runs(year.c_str()).empty()) r.add(bppb_cardinal_text(year.c_str(), 0, 0));
  }
  return r.write(out, cap, true);
}

int bppb_read_year_range(char* out, size_t cap, const char* text) {
  // Two years joined by a dash are a span: de 1939 a 1945.
  BppbReading r;
  for (const std::string& year : digit_runs(text)) {
    if (!r.empty()) r.add("a");
    r.add(bppb_cardinal_text(year.c_str(), 0, 0));
  }
  return r.write(out, cap, true);
}

int bppb_read_decimal(char* out, size_t cap, const char* text, int feminine, int with_de, char thousands_separator) {
  std::string number(text);
  const char separator[2] = {thousands_separator, '\0'};
  ucs_remove_chars(number.data(), separator);
  number.resize(std::strlen(number.c_str()));
  size_t end = 0;
  while (end < number.size() && is_digit(number[end])) ++end;
  const std::string integer = end > 0 ? number.substr(0, end) : "0";
  BppbReading r;
  r.add(bppb_cardinal_text(integer.c_str(), 0, 0));
  if (end < number.size() && number[end] == ',') {
    size_t stop = end + 1;
    while (stop < number.size() && is_digit(number[stop])) ++stop;
    const std::string fraction = number.substr(end + 1, stop - end - 1);
    if (!fraction.empty()) {
      r.add(bppb_number_words[BPPB_VIRGULA]);
      // 2,05 is not 2,5: a fraction that starts with 0 is read digit by
      // digit, as a longer one is.
      if (fraction.size() > 2 || fraction[0] == '0') {
        add_digit_names(r, fraction);
      } else {
        r.add(bppb_cardinal_text(fraction.c_str(), feminine, with_de));
      }
    }
  }
  return r.write(out, cap, true);
}

int bppb_read_scientific(char* out, size_t cap, const char* text) {
  const std::string token(text);
  size_t e = token.find_first_of("Ee");
  if (e == std::string::npos) e = token.size();
  std::string mantissa = token.substr(0, e);
  std::string exponent = e < token.size() ? token.substr(e + 1) : "";
  BppbReading r;
  auto sign = [&r](std::string& part) {
    if (!part.empty() && part[0] == '-') r.add(bppb_number_words[BPPB_MENOS]);
    if (!part.empty() && part[0] == '+') r.add(bppb_number_words[BPPB_MAIS]);
    if (!part.empty() && (part[0] == '-' || part[0] == '+')) part.erase(0, 1);
  };
  sign(mantissa);
  if (mantissa.find(',') != std::string::npos) {
    char reading[1024] = "";
    bppb_read_decimal(reading, sizeof reading, mantissa.c_str(), 0, 0, '.');
    r.add(reading);
  } else {
    r.add(bppb_cardinal_text(mantissa.c_str(), 0, 0));
  }
  r.add(bppb_number_words[BPPB_VEZES_DEZ]);
  sign(exponent);
  r.add(bppb_cardinal_text(exponent.c_str(), 0, 0));
  return r.write(out, cap, true);
}

namespace {
int read_money_in(char* out, size_t cap, const std::string& amount, BppbCurrency currency);
}  // namespace

int bppb_read_money(char* out, size_t cap, const char* text) {
  std::string amount(text);
  ucs_lower_latin1(amount.data());
  return read_money_in(out, cap, amount, currency_of(amount));
}

int bppb_read_coded_money(char* out, size_t cap, const char* number, const char* code) {
  struct Code {
    const char* code;
    BppbCurrency currency;
  };
  static constexpr Code kCodes[] = {{"EUR", BPPB_CUR_EURO}, {"USD", BPPB_CUR_DOLLAR}, {"BRL", BPPB_CUR_REAL},
                                    {"GBP", BPPB_CUR_POUND_GB}, {"CHF", BPPB_CUR_CHF}, {"MXN", BPPB_CUR_MXN}};
  BppbCurrency currency = BPPB_CUR_NONE;
  for (const Code& c : kCodes) {
    if (std::strcmp(c.code, code) == 0) currency = c.currency;
  }
  return read_money_in(out, cap, number, currency);
}

namespace {

int read_money_in(char* out, size_t cap, const std::string& amount, BppbCurrency currency) {
  const char* const* names = bppb_currencies[currency];
  // The amount's digits and comma.
  std::string number;
  for (char c : amount) {
    if (is_digit(c) || c == ',') number += c;
  }
  const size_t comma = number.find(',');
  const std::string integer = number.substr(0, comma);
  std::string cents;
  if (comma != std::string::npos) {
    const std::vector<std::string> runs = digit_runs(number.c_str() + comma + 1);
    if (!runs.empty()) cents = runs[0];
    if (cents.size() == 1) cents += '0';
  }
  const bool no_cents = cents.empty() || reads_zero(cents);
  BppbReading r;
  if (reads_zero(integer) && no_cents) {
    r.add(names[BPPB_MONEY_ZERO]);
    return r.write(out, cap, true);
  }
  const bool two_digit_cents = !no_cents && cents.size() == 2;
  const bool decimal = !no_cents && !two_digit_cents;
  if (reads_zero(integer) && two_digit_cents) {
    // Cents alone: R$ 0,99 is noventa e nove centavos.
    r.add(bppb_cardinal_text(cents.c_str(), 0, 0));
    r.add(names[cents == "01" ? BPPB_CENT_ONE : BPPB_CENT_MANY]);
    return r.write(out, cap, true);
  }
  r.add(bppb_cardinal_text(integer.c_str(), (currency == BPPB_CUR_POUND || currency == BPPB_CUR_POUND_GB) && !decimal, 0));
  if (decimal) {
    r.add(bppb_number_words[BPPB_VIRGULA]);
    add_digit_names(r, cents);
  }
  // A whole number of millions takes "de": um milhão de euros.
  constexpr size_t kMillionZeros = 6;
  const bool millions = !decimal && integer.size() > kMillionZeros &&
                        integer.find_first_not_of('0', integer.size() - kMillionZeros) == std::string::npos;
  if (millions && currency != BPPB_CUR_NONE && currency != BPPB_CUR_YEN) r.add(bppb_context_words[BPPB_C_DE]);
  r.add(names[reads_one(integer) ? BPPB_MONEY_ONE : BPPB_MONEY_MANY]);
  if (two_digit_cents) {
    r.add(bppb_money_words[BPPB_AND_CENTS]);
    r.add(bppb_cardinal_text(cents.c_str(), 0, 0));
    r.add(names[cents == "01" ? BPPB_CENT_ONE : BPPB_CENT_MANY]);
  }
  return r.write(out, cap, true);
}

}  // namespace

int bppb_read_phone(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  if (runs.size() >= 2 && is_service_prefix(runs[0])) {
    // "zero oitocentos", then the number digit by digit.
    BppbReading r;
    add_code(r, runs[0]);
    for (size_t i = 1; i < runs.size(); ++i) add_digit_names(r, runs[i]);
    return r.write(out, cap, true);
  }
  if (runs.size() < 2) {
    BppbReading r;
    for (const std::string& run : runs) add_digit_names(r, run);
    return r.write(out, cap, true);
  }
  const std::vector<std::string> prefix(runs.begin(), runs.end() - 2);
  BppbReading r;
  if (!prefix.empty()) {
    std::string area;
    if (prefix[0].size() == 5) {
      // 0 before a carrier's code is the trunk prefix of a long-distance
      // call, no country code.
      if (prefix[0][0] != '0') r.add(bppb_phone_words[BPPB_COUNTRY]);
      add_digit_names(r, prefix[0].substr(0, 1));
      r.add(bppb_phone_words[BPPB_OPERATOR]);
      add_code(r, prefix[0].substr(1, 2));
      area = prefix[0].substr(3);
    } else if (prefix.size() >= 2) {
      r.add(bppb_phone_words[BPPB_COUNTRY]);
      add_digit_names(r, prefix[0]);
      area = prefix[1];
    } else {
      area = prefix[0];
    }
    r.add(bppb_phone_words[BPPB_AREA]);
    add_code(r, area);
  }
  add_digit_names(r, runs[runs.size() - 2]);
  add_digit_names(r, runs[runs.size() - 1]);
  return r.write(out, cap, true);
}

int bppb_read_scaled_money(char* out, size_t cap, const char* text) {
  std::string amount(text);
  ucs_lower_latin1(amount.data());
  const BppbCurrency currency = currency_of(amount);
  const char* const* names = bppb_currencies[currency];
  // The scale word: the last word of the text.
  const size_t blank = amount.find_last_of("\t ");
  const std::string scale = amount.substr(blank + 1);
  const bool thousands = scale == "mil";
  std::string number;
  for (size_t i = 0; i < blank; ++i) {
    if (is_digit(amount[i]) || amount[i] == ',') number += amount[i];
  }
  BppbReading r;
  if (number.find(',') != std::string::npos) {
    char reading[UCS_READING_BOUND + 4] = "";
    bppb_read_decimal(reading, sizeof reading, number.c_str(), 0, 0, '.');
    r.add(reading);
  } else {
    // Before "mil" the number agrees with the currency (duas mil libras);
    // before milhão and the others it is masculine.
    // "mil" alone for one thousand (R$ 1 mil: mil reais).
    if (!(thousands && reads_one(number))) {
      r.add(bppb_cardinal_text(number.c_str(), thousands && currency == BPPB_CUR_POUND, 0));
    }
  }
  r.add(scale);
  if (!thousands) r.add(bppb_context_words[BPPB_C_DE]);
  r.add(names[BPPB_MONEY_MANY]);
  return r.write(out, cap, true);
}

int bppb_read_hours(char* out, size_t cap, const char* digits) {
  BppbReading r;
  r.add(bppb_cardinal_text(digits, 1, 0));
  r.add(bppb_time_words[reads_one(digits) ? BPPB_HORA : BPPB_HORAS]);
  return r.write(out, cap, true);
}
