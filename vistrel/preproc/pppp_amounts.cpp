// Polish dates, years, clock times, durations, money, decimal numbers,
// scientific notation and telephone numbers.
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "vistrel/preproc/pppp_readers.h"
#include "vistrel/preproc/pppp_texts.h"

namespace {

constexpr int kLastHour = 23;
constexpr size_t kMaxFractionDigits = 4;  // longer fractions are read digit by digit
constexpr int kYearPivot = 70;            // two-digit years up to it are 20xx, above it 19xx
constexpr int kLastKindSentenceStart = 0;
constexpr int kLastKindWord = 1;
constexpr int kLastKindDate = 4;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next run of digits of text at or after from: its digits, and where
// it begins and ends (both text.size() when there is none).
struct DigitRun {
  std::string digits;
  size_t begin;
  size_t end;
};
DigitRun next_digits(const std::string& text, size_t from) {
  size_t begin = from;
  while (begin < text.size() && !is_digit(text[begin])) ++begin;
  size_t end = begin;
  while (end < text.size() && is_digit(text[end])) ++end;
  return {text.substr(begin, end - begin), begin, end};
}

int append(char* out, size_t cap, const char* words) { return UcsReadingOutput(out, cap).append(words); }

// The value of a short digit run (runs of more than four digits count as
// large).
int small_value(const std::string& digits) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return digits.size() - first > 4 ? 10000 : std::stoi(digits.substr(first));
}

// The form of a counted word: one, few or many (none counts as many).
int count_form(const std::string& digits) {
  switch (pppp_plural_class(digits.c_str())) {
    case PPPP_COUNT_ONE: return 0;
    case PPPP_COUNT_FEW: return 1;
    default: return 2;
  }
}

// A number of hours, minutes or seconds: a feminine cardinal and its word.
int append_count(char* out, size_t cap, const std::string& digits, int unit) {
  const int words = pppp_read_cardinal(out, cap, digits.c_str(), PPPP_FEMININE);
  return words + append(out, cap, pppp_time_units[unit][count_form(digits)]);
}

// The case a date is read in after the token before: the nominative at a
// sentence start or after a weekday, else the genitive.
bool nominative_after(int last_kind, const char* last_text) {
  return last_kind == kLastKindSentenceStart ||
         (last_kind == kLastKindDate && ucs_in_list(last_text, pppp_weekdays));
}

// Whether the token before was one of the words after which a time is a
// clock time read in the genitive or locative (o, od, do, godzinie ...).
bool after_hour_word(int last_kind, const char* last_text) {
  return last_kind == kLastKindWord && ucs_in_list(last_text, pppp_hour_words);
}

// Whether the token before was a month's name, alone or after its day
// ("jedenastego listopada"): a year after it is the year of that month.
bool after_month(int last_kind, const char* last_text) {
  if (last_kind != kLastKindDate) return false;
  const char* blank = std::strrchr(last_text, ' ');
  const char* month = blank != nullptr ? blank + 1 : last_text;
  return ucs_in_list(month, pppp_months_genitive) || ucs_in_list(month, pppp_months);
}

// The first word of text after position from (blanks skipped).
std::string word_at(const std::string& text, size_t from) {
  while (from < text.size() && is_blank(text[from])) ++from;
  size_t end = from;
  while (end < text.size() && !is_blank(text[end])) ++end;
  return text.substr(from, end - from);
}

}  // namespace

int pppp_read_date(char* out, size_t cap, const char* text, int grammatical_case) {
  const std::string date(text);
  const DigitRun day = next_digits(date, 0);
  int words = pppp_read_ordinal(out, cap, day.digits.c_str(), grammatical_case, PPPP_MASCULINE);
  const DigitRun month = next_digits(date, day.end);
  const int n = small_value(month.digits);
  if (n >= 1 && n <= 12) words += append(out, cap, (std::string(pppp_months_genitive[n - 1]) + " ").c_str());
  if (month.end < date.size()) words += pppp_read_date_year(out, cap, date.c_str() + month.end);
  return words;
}

int pppp_read_date_year(char* out, size_t cap, const char* text) {
  const std::string rest(text);
  const DigitRun year = next_digits(rest, 0);
  if (year.digits.empty()) return 0;
  std::string digits = year.digits;
  if (digits.size() <= 2) {
    // Completed to four digits: 19xx or 20xx.
    std::string year_digits = small_value(digits) <= kYearPivot ? "20" : "19";
    if (digits.size() == 1) year_digits += '0';
    year_digits += digits;
    digits = year_digits;
  }
  // The year of a date is the genitive ordinal whether or not "roku"
  // is written after it.
  const int words = pppp_read_ordinal(out, cap, digits.c_str(), PPPP_GENITIVE, PPPP_MASCULINE);
  if (year.end >= rest.size()) return words;
  return words + append(out, cap, pppp_reader_words[PPPP_ROKU]);
}

int pppp_read_month_date(char* out, size_t cap, const char* text, int last_kind, const char* last_text) {
  const std::string date(text);
  const DigitRun day = next_digits(date, 0);
  const int grammatical_case = nominative_after(last_kind, last_text) ? PPPP_NOMINATIVE : PPPP_GENITIVE;
  int words = pppp_read_ordinal(out, cap, day.digits.c_str(), grammatical_case, PPPP_MASCULINE);
  size_t at = day.end;
  while (at < date.size() && is_blank(date[at])) ++at;
  std::string month = word_at(date, at);
  at += month.size();
  if (!ucs_in_list(month.c_str(), pppp_months) && !ucs_in_list(month.c_str(), pppp_months_genitive)) {
    for (int i = 0; i < 12; ++i) {
      if (month.rfind(pppp_month_beginnings[i], 0) == 0) {
        month = pppp_months_genitive[i];
        break;
      }
    }
  }
  words += append(out, cap, (month + " ").c_str());
  while (at < date.size() && is_blank(date[at])) ++at;
  if (at < date.size()) words += pppp_read_date_year(out, cap, date.c_str() + at);
  return words;
}

int pppp_read_year(char* out, size_t cap, const char* text, int last_kind, const char* last_text) {
  const std::string year_text(text);
  int words = 0;
  // "r.", "rok" or "roku" before the year: the letters (and the point)
  // before its digits.
  const bool word_first = !year_text.empty() && year_text[0] == 'r';
  std::string before;
  if (word_first) {
    for (size_t i = 0; i < year_text.size() && !is_digit(year_text[i]) && !is_blank(year_text[i]); ++i) {
      before += year_text[i];
    }
    if (before.size() == 4) words += append(out, cap, pppp_reader_words[PPPP_ROKU]);
    if (before.size() == 3) words += append(out, cap, pppp_reader_words[PPPP_ROK]);
  }
  int grammatical_case = PPPP_NOMINATIVE;
  bool cardinal = false;
  if (nominative_after(last_kind, last_text)) {
    grammatical_case = PPPP_NOMINATIVE;
  } else if (last_kind == kLastKindWord && std::strlen(last_text) == 1) {
    if (last_text[0] == 'w') {
      grammatical_case = PPPP_LOCATIVE;
    } else if (last_text[0] == 'z') {
      grammatical_case = PPPP_GENITIVE;
    } else {
      cardinal = true;
    }
  } else if (ucs_in_list(last_text, pppp_century_words) || after_month(last_kind, last_text) ||
             (last_kind == kLastKindWord && ucs_in_list(last_text, pppp_genitive_prepositions))) {
    // od, do, około, podczas ... 1990 r.: the genitive.
    grammatical_case = PPPP_GENITIVE;
  }
  const DigitRun year = next_digits(year_text, 0);
  const size_t after = word_first ? 0 : word_at(year_text, year.end).size();
  // "roku" is a genitive (or a locative): the ordinal read with it agrees.
  const bool written_roku = word_first ? before.size() == 4 : after == 4;
  if (written_roku && !cardinal && grammatical_case == PPPP_NOMINATIVE) grammatical_case = PPPP_GENITIVE;
  const bool nominative = cardinal || grammatical_case == PPPP_NOMINATIVE;
  if (word_first && before == "r.") {
    words += append(out, cap, pppp_reader_words[nominative ? PPPP_ROK : PPPP_ROKU]);
  }
  words += cardinal ? pppp_read_cardinal(out, cap, year.digits.c_str(), PPPP_MASCULINE)
                    : pppp_read_ordinal(out, cap, year.digits.c_str(), grammatical_case, PPPP_MASCULINE);
  if (!word_first) {
    const bool roku = after == 4 || (after != 3 && !nominative);
    words += append(out, cap, pppp_reader_words[roku ? PPPP_ROKU : PPPP_ROK]);
  }
  return words;
}

int pppp_read_time(char* out, size_t cap, const char* text, int last_kind, const char* last_text) {
  if (after_hour_word(last_kind, last_text)) return pppp_read_clock(out, cap, text, true);
  const std::string time(text);
  const DigitRun hours = next_digits(time, 0);
  bool duration = hours.end >= time.size() || is_blank(time[hours.end]) || small_value(hours.digits) > kLastHour;
  if (!duration && time.find_first_of("'\"hmis:", hours.end + 1) != std::string::npos) duration = true;
  return duration ? pppp_read_duration(out, cap, text) : pppp_read_clock(out, cap, text, false);
}

int pppp_read_hour(char* out, size_t cap, const char* digits, int last_kind, const char* last_text) {
  return pppp_read_clock(out, cap, digits, after_hour_word(last_kind, last_text));
}

int pppp_read_clock(char* out, size_t cap, const char* text, bool after_preposition) {
  const std::string time(text);
  const DigitRun hours = next_digits(time, 0);
  int words = pppp_read_ordinal(out, cap, hours.digits.c_str(), after_preposition ? PPPP_GENITIVE : PPPP_NOMINATIVE,
                                PPPP_FEMININE);
  const DigitRun minutes = next_digits(time, hours.end);
  if (minutes.digits.empty()) return words;
  const DigitRun seconds = next_digits(time, minutes.end);
  if (seconds.digits.empty()) {
    if (small_value(minutes.digits) <= 9) words += append(out, cap, pppp_units[0]);
    return words + pppp_read_cardinal(out, cap, minutes.digits.c_str(), PPPP_FEMININE);
  }
  words += append_count(out, cap, minutes.digits, PPPP_MINUTE);
  if (pppp_plural_class(seconds.digits.c_str()) != PPPP_COUNT_NONE) words += append(out, cap, pppp_reader_words[PPPP_I]);
  return words + append_count(out, cap, seconds.digits, PPPP_SECOND);
}

int pppp_read_duration(char* out, size_t cap, const char* text) {
  const std::string time(text);
  const DigitRun hours = next_digits(time, 0);
  int words = append_count(out, cap, hours.digits, PPPP_HOUR);
  const DigitRun minutes = next_digits(time, hours.end);
  if (minutes.digits.empty()) return words;
  words += append_count(out, cap, minutes.digits, PPPP_MINUTE);
  const DigitRun seconds = next_digits(time, minutes.end);
  if (seconds.digits.empty()) return words;
  if (pppp_plural_class(seconds.digits.c_str()) != PPPP_COUNT_NONE) words += append(out, cap, pppp_reader_words[PPPP_I]);
  return words + append_count(out, cap, seconds.digits, PPPP_SECOND);
}

namespace {

// The currency of an amount token by its letters (every character but
// digits, blanks, ",", "-" and "."), lower-cased.
int currency_of(const char* token) {
  std::string letters;
  for (const char* c = token; *c != '\0'; ++c) {
    if (!is_digit(*c) && !is_blank(*c) && std::strchr(",-.", *c) == nullptr) letters += *c;
  }
  ucs_lower_latin2(letters.data());
  if (letters == "\x80" || letters == "eur") return PPPP_EURO;
  if (letters == "\x83") return PPPP_GULDEN;
  if (letters == "ecu") return PPPP_EKI;
  if (letters == "z\xB3" || letters == "pln") return PPPP_ZLOTY;
  if (letters == "gr") return PPPP_GROSZ;
  if (letters == "dem" || letters == "dm") return PPPP_MARKA;
  if (letters == "ff" || letters == "f") return PPPP_FRANK;
  if (letters == "rr") return PPPP_RUBEL;
  if (letters == "r$") return PPPP_REAL;
  return PPPP_DOLAR;
}

enum CurrencyForm : int { kNominativeSingular, kNominativePlural, kGenitiveSingular, kGenitivePlural };

int form_of_count(const std::string& digits, int grammatical_case = PPPP_NOMINATIVE) {
  if (grammatical_case == PPPP_GENITIVE) {
    // od jednego złotego, od pięciu złotych.
    return pppp_plural_class(digits.c_str()) == PPPP_COUNT_ONE ? kGenitiveSingular : kGenitivePlural;
  }
  switch (pppp_plural_class(digits.c_str())) {
    case PPPP_COUNT_ONE: return kNominativeSingular;
    case PPPP_COUNT_FEW: return kNominativePlural;
    default: return kGenitivePlural;
  }
}

// Whether a currency is written with two decimals of a smaller coin read
// in words of its own (grosze, cents).
bool has_hundredths(int currency) { return currency == PPPP_ZLOTY || currency == PPPP_EURO || currency == PPPP_DOLAR; }

// A counted currency word in the form the count asks.
int append_counted(char* out, size_t cap, const std::string& digits, int currency, int grammatical_case) {
  int words = pppp_read_cardinal_case(out, cap, digits.c_str(), grammatical_case, PPPP_MASCULINE);
  const int form = form_of_count(digits, grammatical_case);
  return words + append(out, cap, (std::string(pppp_currencies[currency][form]) + " ").c_str());
}

// A price: the whole units (none when 0) and the hundredths (none when 00)
// each with its own word: "trzy złote pięćdziesiąt groszy".
int read_price(char* out, size_t cap, const std::string& whole, const std::string& hundredths, int currency,
               int grammatical_case) {
  int words = 0;
  if (whole.find_first_not_of('0') != std::string::npos) {
    words += append_counted(out, cap, whole, currency, grammatical_case);
  }
  if (hundredths.find_first_not_of('0') == std::string::npos) return words;
  return words + append_counted(out, cap, hundredths, currency == PPPP_ZLOTY ? PPPP_GROSZ : PPPP_CENT,
                                grammatical_case);
}

}  // namespace

int pppp_read_money(char* out, size_t cap, const char* token) {
  return pppp_read_money_case(out, cap, token, PPPP_NOMINATIVE);
}

int pppp_read_money_case(char* out, size_t cap, const char* token, int grammatical_case) {
  const std::string text(token);
  const size_t begin = text.find_first_of("0123456789,");
  if (begin == std::string::npos) return 0;
  size_t end = begin;
  while (end < text.size() && (is_digit(text[end]) || text[end] == ',')) ++end;
  std::string amount = text.substr(begin, end - begin);
  if (!amount.empty() && amount.back() == ',') amount.pop_back();
  int words = 0;
  int form = kGenitivePlural;
  const size_t comma = amount.find(',');
  const bool whole_fraction_zero =
      comma != std::string::npos && amount.find_first_not_of('0', comma + 1) == std::string::npos;
  const int currency = currency_of(token);
  if (comma != std::string::npos && !whole_fraction_zero && amount.size() - comma == 3 && has_hundredths(currency)) {
    return read_price(out, cap, amount.substr(0, comma), amount.substr(comma + 1), currency, grammatical_case);
  }
  if (comma != std::string::npos && !whole_fraction_zero) {
    words += pppp_read_decimal_case(out, cap, amount.c_str(), '.', grammatical_case);
    form = kGenitiveSingular;
  } else {
    // A fraction of zeros adds nothing: the amount counts as its whole part.
    const std::string whole = amount.substr(0, comma);
    words += pppp_read_cardinal_case(out, cap, whole.c_str(), grammatical_case, PPPP_MASCULINE);
    form = form_of_count(whole, grammatical_case);
  }
  return words + append(out, cap, (std::string(pppp_currencies[currency][form]) + " ").c_str());
}

int pppp_read_decimal(char* out, size_t cap, const char* number, char thousands) {
  return pppp_read_decimal_case(out, cap, number, thousands, PPPP_NOMINATIVE);
}

int pppp_read_decimal_case(char* out, size_t cap, const char* number, char thousands, int grammatical_case) {
  const bool genitive = grammatical_case == PPPP_GENITIVE || grammatical_case == PPPP_LOCATIVE;
  std::string text;
  for (const char* c = number; *c != '\0'; ++c) {
    if (*c != thousands) text += *c;
  }
  size_t at = 0;
  while (at < text.size() && is_digit(text[at])) ++at;
  const std::string whole = text.substr(0, at);
  int words = 0;
  const bool whole_read = !whole.empty() && whole != "0";
  if (whole_read) {
    words += genitive ? pppp_read_cardinal_case(out, cap, whole.c_str(), PPPP_GENITIVE, PPPP_MASCULINE)
                      : pppp_read_cardinal(out, cap, whole.c_str(), PPPP_MASCULINE);
  }
  if (at + 1 >= text.size()) return words;
  std::string fraction;
  for (size_t i = at + 1; i < text.size() && is_digit(text[i]); ++i) fraction += text[i];
  if (fraction.empty()) return words;
  // Trailing zeros go, the first digit stays.
  const size_t last = fraction.find_last_not_of('0');
  fraction.erase(last == std::string::npos ? 1 : last + 1);
  if (fraction == "0") return words;
  if (whole_read) words += append(out, cap, pppp_reader_words[PPPP_I]);
  if (fraction.size() > kMaxFractionDigits) return words + ucs_append_digit_names(out, ucs_reading_cap(cap), fraction.c_str(), pppp_units);
  const int count = pppp_plural_class(fraction.c_str());
  const int gender = count == PPPP_COUNT_MANY ? PPPP_MASCULINE : PPPP_FEMININE;
  words += genitive ? pppp_read_cardinal_case(out, cap, fraction.c_str(), PPPP_GENITIVE, gender)
                    : pppp_read_cardinal(out, cap, fraction.c_str(), gender);
  const char last_digit = fraction.back();
  const char tens_digit = fraction.size() > 1 ? fraction[fraction.size() - 2] : '0';
  int ending = 2;  // "e ", few
  if (small_value(fraction) == 1) {
    ending = genitive ? 4 : 1;  // "ej ", "a ", one
  } else if (genitive || tens_digit == '1' || last_digit <= '1' || last_digit >= '5') {
    ending = 3;  // "ych ", many, and few in the genitive
  }
  const std::string denominator = std::string(pppp_fraction_stems[fraction.size()]) + pppp_fraction_endings[ending];
  return words + append(out, cap, denominator.c_str());
}

int pppp_read_scientific(char* out, size_t cap, const char* token) {
  std::string text(token);
  int words = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    words += append(out, cap, pppp_reader_words[text[0] == '-' ? PPPP_MINUS : PPPP_PLUS]);
    text.erase(0, 1);
  }
  const size_t e = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, e);
  if (mantissa.find(',') != std::string::npos) {
    words += pppp_read_decimal(out, cap, mantissa.c_str(), '.');
  } else if (mantissa.find('.') != std::string::npos) {
    words += pppp_read_decimal(out, cap, mantissa.c_str(), ',');
  } else {
    words += pppp_read_cardinal(out, cap, mantissa.c_str(), PPPP_MASCULINE);
  }
  words += append(out, cap, pppp_reader_words[PPPP_TIMES_TEN_TO]);
  if (e == std::string::npos) return words;
  std::string exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent[0] == '-') words += append(out, cap, pppp_reader_words[PPPP_MINUS]);
  return words + pppp_read_ordinal(out, cap, exponent.c_str(), PPPP_GENITIVE, PPPP_FEMININE);
}

int pppp_read_phone(char* out, size_t cap, const char* text) {
  const std::string number(text);
  int words = 0;
  for (DigitRun run = next_digits(number, 0); !run.digits.empty(); run = next_digits(number, run.end)) {
    const size_t zeros = run.digits.find_first_not_of('0');
    const size_t leading = zeros == std::string::npos ? run.digits.size() : zeros;
    for (size_t i = 0; i < leading; ++i) words += append(out, cap, pppp_units[0]);
    if (leading < run.digits.size()) words += pppp_read_cardinal(out, cap, run.digits.c_str(), PPPP_MASCULINE);
  }
  return words;
}
