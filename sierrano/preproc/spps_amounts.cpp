// Spanish readings of times, durations, dates, year ranges, decimal
// numbers, scientific notation, money and telephone numbers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_number.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

constexpr int kTwoDigitCentury = 70;  // a two-digit year up to 70 is read 20yy, above it 19yy

// The runs of digits of text, in order.
std::vector<std::string> digit_runs(const char* text) {
  std::vector<std::string> runs;
  const size_t length = std::strlen(text);
  std::string run(length + 1, '\0');
  for (size_t at = 0; at < length;) {
    const size_t next = ucs_digit_run(run.data(), run.size(), text + at);
    if (run[0] == '\0') break;
    runs.emplace_back(run.c_str());
    at += next;
  }
  return runs;
}

bool is_zero(const std::string& digits) { return digits.find_first_not_of('0') == std::string::npos; }

int cardinal(char* out, size_t cap, const std::string& digits, int gender) {
  return spps_read_cardinal(out, cap, digits.c_str(), gender, 0);
}

int word(char* out, size_t cap, const char* text) { return UcsReadingOutput(out, cap).append(text); }

// A number and its noun, singular when the number reads as one.
int counted(char* out, size_t cap, const std::string& digits, int gender, const char* singular, const char* plural) {
  const int words = cardinal(out, cap, digits, gender);
  return words + word(out, cap, ucs_is_one(digits.c_str(), ',') ? singular : plural);
}

// Removes the first scale word of money that the amount holds; its reading,
// or "" when there is none.
const char* take_money_scale(std::string* amount) {
  for (const auto& scale : spps_money_scales) {
    const size_t at = amount->find(scale[0]);
    if (at == std::string::npos) continue;
    amount->erase(at, std::strlen(scale[0]));
    return scale[1];
  }
  return "";
}

// The names of a currency code of ucs_currency_code, null for none.
const char* const* currency_of(int code) {
  struct Code {
    int code;
    SppsCurrency row;
  };
  static constexpr Code kCodes[] = {
      {36, SPPS_CUR_DOLLAR}, {70, SPPS_CUR_FFRANC}, {80, SPPS_CUR_PFENNIG}, {100, SPPS_CUR_MARK},
      {102, SPPS_CUR_FRANC}, {112, SPPS_CUR_PESETA}, {114, SPPS_CUR_REAL},  {128, SPPS_CUR_EURO},
      {131, SPPS_CUR_FLORIN}, {162, SPPS_CUR_CENT},  {163, SPPS_CUR_POUND}, {165, SPPS_CUR_YEN},
  };
  for (const Code& c : kCodes) {
    if (c.code == code) return spps_currencies[c.row];
  }
  return nullptr;
}

enum CurrencyName { kSingular, kPlural, kHundredth, kHundredths };

// True when the digits are a whole number of millions (1000000, 3000000000).
bool ends_in_millions(const std::string& digits) {
  constexpr size_t kMillionZeros = 6;
  return digits.size() > kMillionZeros && digits.find_first_not_of('0', digits.size() - kMillionZeros) == std::string::npos;
}

// Appends a currency name, nothing for an unknown currency.
int currency(char* out, size_t cap, const char* const* names, CurrencyName which) {
  return names != nullptr ? word(out, cap, names[which]) : 0;
}

// The gender a number takes before a currency's name: feminine before a
// feminine noun (libra, peseta), else masculine (dólar, euro, florín);
// neutral for an unknown currency, which has no name.
int currency_gender(const char* const* names) {
  if (names == nullptr) return SPPS_NEUTRAL;
  std::string noun(names[kSingular]);
  noun.resize(std::min(noun.size(), noun.find(' ')));
  return spps_noun_gender(noun.c_str()) == SPPS_FEMININE ? SPPS_FEMININE : SPPS_MASCULINE;
}

}  // namespace

int spps_read_time(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  if (runs.size() < 2) return 0;
  const std::string& hour = runs[0];
  const std::string& minutes = runs[1];
  int words = 0;
  bool named = true;
  // Noon is named only on the hour, at a quarter past and at half past;
  // with any other minutes the hour is "doce" (las doce y cuarenta).
  const bool noon_named = is_zero(minutes) || minutes == "15" || minutes == "30";
  if (is_zero(hour)) {
    words += word(out, cap, spps_reader_words[SPPS_MEDIANOCHE]);
  } else if (hour == "12" && noon_named) {
    words += word(out, cap, spps_reader_words[SPPS_MEDIODIA]);
  } else {
    words += cardinal(out, cap, hour, SPPS_FEMININE);
    named = false;
  }
  if (is_zero(minutes)) {
    if (named) return words;
    return words + word(out, cap, spps_reader_words[ucs_is_one(hour.c_str(), ',') ? SPPS_HORA : SPPS_HORAS]);
  }
  words += word(out, cap, spps_number_words[SPPS_Y]);
  if (minutes == "15") return words + word(out, cap, spps_reader_words[SPPS_CUARTO_HORA]);
  if (minutes == "30") return words + word(out, cap, spps_reader_words[SPPS_MEDIA]);
  return words + cardinal(out, cap, minutes, SPPS_NEUTRAL);
}

int spps_read_duration(char* out, size_t cap, const char* text) {
  const std::vector<std::string> runs = digit_runs(text);
  struct Field {
    int gender;
    SppsReaderWord singular;
    SppsReaderWord plural;
  };
  static constexpr Field kFields[] = {{SPPS_FEMININE, SPPS_HORA, SPPS_HORAS},
                                      {SPPS_MASCULINE, SPPS_MINUTO, SPPS_MINUTOS},
                                      {SPPS_MASCULINE, SPPS_SEGUNDO, SPPS_SEGUNDOS}};
  int words = 0;
  for (size_t i = 0; i < runs.size() && i < std::size(kFields); ++i) {
    if (is_zero(runs[i])) continue;
    const Field& f = kFields[i];
    words += counted(out, cap, runs[i], f.gender, spps_reader_words[f.singular], spps_reader_words[f.plural]);
  }
  if (words > 0) return words;
  return word(out, cap, spps_units[0]) + word(out, cap, spps_reader_words[SPPS_SEGUNDO]);
}

int spps_read_date(char* out, size_t cap, const char* text, const char* /*date_order*/) {
  const std::vector<std::string> runs = digit_runs(text);
  if (runs.size() < 2) return 0;
  int words = cardinal(out, cap, runs[0], SPPS_NEUTRAL);
  words += word(out, cap, spps_number_words[SPPS_DE]);
  words += ucs_append_nth(out, cap, runs[1].c_str(), spps_months, 12);
  if (runs.size() < 3) return words;
  std::string year = runs[2];
  if (year.size() == 2) year = (std::stoi(year) <= kTwoDigitCentury ? "20" : "19") + year;
  words += word(out, cap, spps_number_words[SPPS_DE]);
  return words + cardinal(out, cap, year, SPPS_NEUTRAL);
}

int spps_read_year_range(char* out, size_t cap, const char* text) {
  // Two years joined by a dash are a span: de 1936 a 1939.
  int words = 0;
  for (const std::string& year : digit_runs(text)) {
    if (words > 0) words += word(out, cap, spps_context_words[SPPS_C_A]);
    words += cardinal(out, cap, year, SPPS_NEUTRAL);
  }
  return words;
}

int spps_read_decimal(char* out, size_t cap, const char* text, int gender, int with_de, char thousands_char) {
  std::string number;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != thousands_char) number += *p;
  }
  const size_t comma = number.find(',');
  const std::string whole = number.substr(0, comma);
  int words = cardinal(out, cap, whole.find_first_of("0123456789") == std::string::npos ? "0" : whole, SPPS_NEUTRAL);
  if (comma == std::string::npos) return words;
  std::string decimals;
  for (size_t i = comma + 1; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) decimals += number[i];
  if (decimals.empty()) return words;
  words += word(out, cap, spps_reader_words[SPPS_COMA]);
  if (decimals.size() > 2 || decimals[0] == '0') {
    return words + ucs_append_digit_names(out, cap, decimals.c_str(), spps_units);
  }
  return words + spps_read_cardinal(out, cap, decimals.c_str(), gender, with_de);
}

int spps_read_sci(char* out, size_t cap, const char* text) {
  int words = 0;
  const char* p = text;
  if (*p == '-' || *p == '+') {
    words += word(out, cap, spps_number_words[*p == '-' ? SPPS_MENOS : SPPS_MAS]);
    ++p;
  }
  const char* e = std::strpbrk(p, "Ee");
  const std::string mantissa(p, e != nullptr ? static_cast<size_t>(e - p) : std::strlen(p));
  if (mantissa.find(',') != std::string::npos) {
    words += spps_read_decimal(out, cap, mantissa.c_str(), SPPS_NEUTRAL, 0, '.');
  } else {
    words += cardinal(out, cap, mantissa, SPPS_NEUTRAL);
  }
  if (e == nullptr) return words;
  words += word(out, cap, spps_reader_words[SPPS_VECES]);
  ++e;
  if (*e == '+') ++e;
  return words + cardinal(out, cap, e, SPPS_NEUTRAL);  // a "-" reads "menos"
}

int spps_read_money(char* out, size_t cap, const char* text, char decimal_char) {
  std::string amount(text);
  ucs_lower_latin1(amount.data());
  const char* scale = take_money_scale(&amount);
  return spps_read_amount(out, cap, amount.c_str(), decimal_char, scale, currency_of(ucs_currency_code(amount.c_str())));
}

int spps_read_amount(char* out, size_t cap, const char* text, char decimal_char, const char* scale,
                     const char* const* names) {
  const std::string amount(text);
  const bool scaled = scale[0] != '\0';
  const size_t size = amount.size() + 2;
  std::string integer(size, '\0');
  std::string fraction(size, '\0');
  const bool two_digits = ucs_split_amount(integer.data(), size, fraction.data(), size, amount.c_str(), decimal_char);
  integer.resize(std::strlen(integer.c_str()));
  fraction.resize(std::strlen(fraction.c_str()));
  const bool cents = two_digits && !scaled;
  const bool no_fraction = fraction.empty();
  // The whole amount agrees with the currency's name when that name
  // follows it directly.
  const int gender = (cents || no_fraction) && !scaled ? currency_gender(names) : SPPS_NEUTRAL;
  int words = 0;
  if (integer.empty()) {
    if (no_fraction) {
      words += word(out, cap, spps_units[0]);
      words += word(out, cap, scale);
      return words + currency(out, cap, names, kSingular);
    }
    if (!cents) words += word(out, cap, spps_units[0]);
  } else {
    // The singular after one, unless a scale word stands between them.
    const bool one = integer == "1" && !scaled;
    words += cardinal(out, cap, integer, gender);
    if (cents || no_fraction) {
      words += word(out, cap, scale);
      // A whole number of millions takes "de" before the currency (un
      // millón de euros, dos mil millones de euros).
      if (!scaled && names != nullptr && ends_in_millions(integer)) {
        words += word(out, cap, spps_number_words[SPPS_DE]);
      }
      words += currency(out, cap, names, one ? kSingular : kPlural);
    }
    if (no_fraction) return words;
    if (cents) words += word(out, cap, spps_number_words[SPPS_Y]);
  }
  if (cents) {
    const bool hundredths = names != nullptr && names[kHundredth][0] != '\0';
    if (fraction == "01") {
      return words + word(out, cap, hundredths ? spps_number_words[SPPS_UN] : spps_units[1]) +
             currency(out, cap, names, kHundredth);
    }
    return words + cardinal(out, cap, fraction, hundredths ? SPPS_MASCULINE : SPPS_NEUTRAL) +
           currency(out, cap, names, kHundredths);
  }
  // Not cents: the decimals digit by digit ("5" for a fraction of 50).
  if (fraction.size() == 2 && fraction[1] == '0') fraction.pop_back();
  words += word(out, cap, spps_reader_words[SPPS_COMA]);
  words += ucs_append_digit_names(out, cap, fraction.c_str(), spps_units);
  words += word(out, cap, scale);
  return words + currency(out, cap, names, kPlural);
}

int spps_read_phone(char* out, size_t cap, const char* text) {
  int words = 0;
  // The plus of a country's code (+34) reads "más".
  const char* first = std::strpbrk(text, "+0123456789");
  if (first != nullptr && *first == '+') words += word(out, cap, spps_number_words[SPPS_MAS]);
  constexpr size_t kUnspaced = 9;  // a number written without blanks: 912 34 56 78
  for (const std::string& run : digit_runs(text)) {
    std::vector<std::string> groups;
    if (run.size() == kUnspaced) {
      groups = {run.substr(0, 3), run.substr(3, 2), run.substr(5, 2), run.substr(7, 2)};
    } else {
      groups = {run};
    }
    for (const std::string& group : groups) {
      if (group.size() == 2 && group != "00") {
        words += cardinal(out, cap, group, SPPS_NEUTRAL);
      } else {
        words += ucs_append_digit_names(out, cap, group.c_str(), spps_units);
      }
    }
  }
  return words;
}
