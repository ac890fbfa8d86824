// The French readers of clock times, durations, dates and money.
#include <cstdlib>
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_token.h"
#include "seilune/fppf/fppf_readers.h"
#include "seilune/fppf/fppf_texts.h"

namespace {

const char* word(FppfReaderWord w) { return fppf_reader_words[w]; }

// The next digit run of text (empty at the end); text moves past it.
std::string next_run(const char*& text) {
  while (*text != '\0' && !ucs_is_digit(*text)) ++text;
  std::string run;
  while (ucs_is_digit(*text)) run += *text++;
  return run;
}

bool is_zero_field(const std::string& run) { return run == "0" || run == "00"; }

// The value of a short digit run (runs of more than nine digits count as
// large).
long value_of(const std::string& run) { return run.size() > 9 ? 1000000000L : std::strtol(run.c_str(), nullptr, 10); }

void put(char* out, size_t cap, const char* text) { UcsReadingOutput(out, cap).put(text); }
void blank(char* out, size_t cap) { UcsReadingOutput(out, cap).append_char(' '); }

// The digits of a number without its thousands points, its comma made a
// decimal point.
std::string without_points(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c == ',') {
      digits += '.';
    } else if (c != '.') {
      digits += c;
    }
  }
  return digits;
}

// Whether a whole number of at least seven digits ends in six zeros: read
// as millions, a noun after it takes "de" (un million d'euros).
bool ends_in_million(const std::string& integer) {
  const size_t first = integer.find_first_not_of('0');
  return first != std::string::npos && integer.size() - first >= 7 &&
         integer.compare(integer.size() - 6, 6, "000000") == 0;
}

// Whether a word begins with a vowel (d' before it).
bool vowel_first(const char* text) { return text[0] != '\0' && std::strchr("aeiouyAEIOUY", text[0]) != nullptr; }

// A blank after "zéro", "un" and cardinals unless the output ends in one.
void ensure_blank(char* out, size_t cap) {
  const size_t n = strnlen(out, cap);
  if (n > 0 && out[n - 1] != ' ') blank(out, cap);
}

}  // namespace

int fppf_read_hour(char* out, size_t cap, const char* token) {
  const size_t start = strnlen(out, cap);
  const char* p = token;
  const std::string hours = next_run(p);
  const std::string minutes = next_run(p);
  bool named = true;
  if (is_zero_field(hours)) {
    put(out, cap, word(FPPF_W_MINUIT));
  } else if (hours == "12") {
    put(out, cap, word(FPPF_W_MIDI));
  } else {
    fppf_read_cardinal(out, cap, hours.c_str(), 0, 0);
    blank(out, cap);
    named = false;
  }
  if (minutes.empty()) return fppf_words_since(out, start);
  if (!named) put(out, cap, word(ucs_is_one(hours.c_str(), ',') ? FPPF_W_HEURE : FPPF_W_HEURES));
  if (is_zero_field(minutes)) return fppf_words_since(out, start);
  const bool morning = value_of(hours) <= 12;
  if (minutes == "15" && morning) {
    put(out, cap, word(FPPF_W_ET_QUART));
  } else if (minutes == "30" && morning) {
    put(out, cap, word(FPPF_W_ET_DEMI));
  } else if (minutes == "01") {
    put(out, cap, word(FPPF_W_UNE));
  } else {
    // 7h05: sept heures cinq.
    const std::string said = minutes.size() == 2 && minutes[0] == '0' ? minutes.substr(1) : minutes;
    fppf_read_cardinal(out, cap, said.c_str(), 1, 0);
    blank(out, cap);
  }
  return fppf_words_since(out, start);
}

int fppf_read_duration(char* out, size_t cap, const char* token) {
  const size_t start = strnlen(out, cap);
  static constexpr FppfReaderWord kUnits[3][2] = {
      {FPPF_W_D_HEURE, FPPF_W_D_HEURES}, {FPPF_W_D_MINUTE, FPPF_W_D_MINUTES}, {FPPF_W_D_SECONDE, FPPF_W_D_SECONDES}};
  const char* p = token;
  for (int field = 0; field < 3; ++field) {
    const std::string run = next_run(p);
    if (run.empty()) break;
    if (is_zero_field(run)) continue;
    fppf_read_cardinal(out, cap, run.c_str(), field == 0 ? 1 : 0, 0);
    put(out, cap, word(kUnits[field][ucs_is_one(run.c_str(), ',') ? 0 : 1]));
  }
  if (cap > 0 && out[0] == '\0') put(out, cap, word(FPPF_W_ZERO_SECONDE));
  return fppf_words_since(out, start);
}

int fppf_read_date(char* out, size_t cap, const DateFields& date) {
  const size_t start = strnlen(out, cap);
  if (date.day[0] != '\0') {
    if (std::strcmp(date.day, "1") == 0) {
      put(out, cap, word(FPPF_W_PREMIER));
    } else {
      fppf_read_cardinal(out, cap, date.day, 0, 0);
      blank(out, cap);
    }
  }
  if (date.month[0] != '\0') ucs_append_nth(out, ucs_reading_cap(cap), date.month, fppf_month_names, 12);
  if (date.year[0] != '\0') {
    std::string year = date.year;
    if (date.year_value >= 0 && date.year_value <= 9 && year.size() <= 2) {
      year = "200" + std::to_string(date.year_value);
    } else if (date.year_value >= 10 && date.year_value <= 30 && year.size() <= 2) {
      year = "20" + year;
    }
    fppf_read_cardinal(out, cap, year.c_str(), 0, 0);
    blank(out, cap);
  }
  return fppf_words_since(out, start);
}

int fppf_currency_name(char* out, size_t cap, int code, int plural, int sub_unit) {
  const std::string key = std::to_string(code);
  for (const auto& row : fppf_currencies) {
    if (key != row[FPPF_CUR_CODE]) continue;
    const int column = sub_unit ? (plural ? FPPF_CUR_SUB_MANY : FPPF_CUR_SUB_ONE) : (plural ? FPPF_CUR_MANY : FPPF_CUR_ONE);
    const size_t start = strnlen(out, cap);
    put(out, cap, row[column]);
    return fppf_words_since(out, start);
  }
  return 0;
}

int fppf_read_money(char* out, size_t cap, const char* token, char decimal) {
  const size_t start = strnlen(out, cap);
  std::string copy = token;
  ucs_lower_latin1(copy.data());
  std::string multiplier;
  for (const char* const* m = fppf_multipliers; (*m)[0] != '\0'; ++m) {
    if (copy.find(*m) == std::string::npos) continue;
    ucs_remove_all(copy.data(), *m);
    copy.resize(std::strlen(copy.c_str()));
    multiplier = std::string(*m) + " ";
    break;
  }
  const bool has_m = !multiplier.empty();
  const int code = ucs_currency_code(copy.c_str());
  char integer[64];
  char fraction[64];
  const bool cents = ucs_split_amount(integer, sizeof integer, fraction, sizeof fraction, copy.c_str(), decimal);
  std::string f = fraction;
  const bool f_empty = f.empty();

  if (integer[0] == '\0') {
    if (!(!f_empty && cents && !has_m)) {
      put(out, cap, word(FPPF_W_ZERO));
      ensure_blank(out, cap);
    }
    if (f_empty) {
      if (has_m) put(out, cap, multiplier.c_str());
      fppf_currency_name(out, cap, code, 0, 0);
    }
  } else {
    if (std::strcmp(integer, "1") == 0 && !has_m) {
      put(out, cap, word(FPPF_W_UN));
      ensure_blank(out, cap);
      if (cents || f_empty) fppf_currency_name(out, cap, code, 0, 0);
    } else {
      fppf_read_cardinal(out, cap, integer, 0, 0);
      ensure_blank(out, cap);
      if (cents && !has_m) {
        fppf_currency_name(out, cap, code, 1, 0);
      } else if (f_empty && has_m) {
        put(out, cap, multiplier.c_str());
        put(out, cap, word(FPPF_W_DE));
        fppf_currency_name(out, cap, code, 1, 0);
      } else if (f_empty) {
        if (ends_in_million(integer)) put(out, cap, code == 128 ? fppf_ppf_texts[FPPF_P_DE_ELIDED] : word(FPPF_W_DE));
        fppf_currency_name(out, cap, code, 1, 0);
      }
    }
    if (!has_m) {
      if (f_empty) return fppf_words_since(out, start);
      if (cents) put(out, cap, word(FPPF_W_ET));
    }
  }
  if (f_empty) return fppf_words_since(out, start);
  if (cents && !has_m) {
    if (f == "01") {
      put(out, cap, word(FPPF_W_UN));
      fppf_currency_name(out, cap, code, 0, 1);
    } else {
      if (f.size() > 1 && f[0] == '0') f.erase(0, 1);
      fppf_read_cardinal(out, cap, f.c_str(), 0, 0);
      ensure_blank(out, cap);
      fppf_currency_name(out, cap, code, 1, 1);
    }
    return fppf_words_since(out, start);
  }
  put(out, cap, word(FPPF_W_VIRGULE));
  if (f.size() == 2 && f[1] == '0') f.pop_back();
  if (has_m && f.size() <= 3) {
    fppf_read_cardinal(out, cap, f.c_str(), 0, 0);
  } else {
    ucs_append_digit_names(out, ucs_reading_cap(cap), f.c_str(), fppf_digit_names);
  }
  if (has_m) {
    put(out, cap, multiplier.c_str());
    put(out, cap, word(FPPF_W_DE));
  }
  fppf_currency_name(out, cap, code, 1, 0);
  return fppf_words_since(out, start);
}

int fppf_date_reader(char* out, size_t cap, const DateFields& date, void*, void*, int) {
  return fppf_read_date(out, cap, date);
}

int fppf_hour_reader(char* out, size_t cap, const char* token, void*, int) { return fppf_read_hour(out, cap, token); }

int fppf_read_day_month(char* out, size_t cap, const char* day, const char* month) {
  DateFields date{};
  const std::string d = std::to_string(value_of(day));
  const std::string m = std::to_string(value_of(month));
  if (d.size() > 2 || m.size() > 2) return 0;
  std::memcpy(date.day, d.c_str(), d.size() + 1);
  std::memcpy(date.month, m.c_str(), m.size() + 1);
  return fppf_read_date(out, cap, date);
}

int fppf_read_scaled_money(char* out, size_t cap, const char* amount, char scale) {
  const size_t start = strnlen(out, cap);
  const std::string number = amount;
  const bool decimal = number.find(',') != std::string::npos;
  if (decimal) {
    fppf_read_decimal(out, cap, number.c_str(), '.');
  } else {
    fppf_read_cardinal(out, cap, number.c_str(), 0, 0);
  }
  ensure_blank(out, cap);
  if (scale == 'k') {
    // 50 k€: cinquante mille euros.
    put(out, cap, fppf_ppf_texts[FPPF_P_MILLE_EUROS]);
    fppf_currency_name(out, cap, 128, 1, 0);
    return fppf_words_since(out, start);
  }
  // Below two the multiplier stays singular (1,5 million); a noun after
  // million or milliard takes "de" (un million d'euros).
  const bool singular = std::strtod(without_points(number).c_str(), nullptr) < 2.0;
  const FppfPpfText multiplier = scale == 'M' ? (singular ? FPPF_P_MILLION : FPPF_P_MILLIONS_ONLY)
                                              : (singular ? FPPF_P_MILLIARD : FPPF_P_MILLIARDS_ONLY);
  put(out, cap, fppf_ppf_texts[multiplier]);
  put(out, cap, fppf_ppf_texts[FPPF_P_DE_ELIDED]);
  fppf_currency_name(out, cap, 128, 1, 0);
  return fppf_words_since(out, start);
}

int fppf_read_coded_money(char* out, size_t cap, const char* amount, const char* code) {
  const char* const* names = nullptr;
  for (const auto& row : fppf_currency_codes) {
    if (row[0][0] != '\0' && std::strcmp(row[0], code) == 0) names = row;
  }
  if (names == nullptr) return 0;
  const size_t start = strnlen(out, cap);
  std::string integer = amount;
  std::string cents;
  if (const size_t comma = integer.find(','); comma != std::string::npos) {
    cents = integer.substr(comma + 1);
    integer.resize(comma);
  }
  integer = without_points(integer);
  const bool one = integer == "1";
  fppf_read_cardinal(out, cap, integer.c_str(), 0, 0);
  ensure_blank(out, cap);
  if (ends_in_million(integer)) put(out, cap, fppf_ppf_texts[vowel_first(names[2]) ? FPPF_P_DE_ELIDED : FPPF_P_DE_FULL]);
  put(out, cap, names[one ? 1 : 2]);
  // The cents follow the unit's name as a number (12,50 CHF: douze francs
  // suisses cinquante).
  if (!cents.empty() && cents.find_first_not_of('0') != std::string::npos) {
    if (cents.size() == 1) cents += '0';
    if (cents.size() > 1 && cents[0] == '0') cents.erase(0, 1);
    fppf_read_cardinal(out, cap, cents.c_str(), 0, 0);
    ensure_blank(out, cap);
  }
  return fppf_words_since(out, start);
}
