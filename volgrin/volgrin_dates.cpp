// Dates and clock times read from digits. A day before a month's name is
// a neuter ordinal (8 марта восьмое марта), in the genitive by default,
// in the case a preposition before it asks for (к 5 мая к пятому мая, с 5
// по 10 мая с пятого по десятое мая), in the nominative at the start of
// the sentence and after сегодня, завтра, вчера; a year after a month's
// name is a genitive ordinal with года (12 марта 1985 двенадцатого марта
// тысяча девятьсот восемьдесят пятого года). Hours, a colon and two
// digits of minutes are a clock time whose minutes keep their zeros (7:05
// семь ноль пять, 10:00 десять ноль ноль); both numbers take the case of
// a preposition before them (к 10:30 к десяти тридцати).
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_ordinal_texts.h"
#include "volgrin/volgrin_ordinals.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

// The case codes of the digit tables that a clock's numbers take.
constexpr int kClockNominative = 0;
constexpr int kClockGenitive = 10;
constexpr int kClockDative = 11;

VolgrinWordInfo& info_of(Canal* canal, int w) { return canal->WordInfo[static_cast<size_t>(w)]; }

// The value of a word of at most `most` digits; -1 when it is none.
int digits_value(const Canal* canal, int w, size_t most) {
  if (w < 1 || w > canal->WordCount) return -1;
  const char* word = volgrin_word(canal, w);
  const size_t n = std::strlen(word);
  if (n == 0 || n > most) return -1;
  int value = 0;
  for (const char* c = word; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    value = value * 10 + (*c - '0');
  }
  return value;
}

bool is_month(const Canal* canal, int w) {
  return w >= 1 && w <= canal->WordCount && volgrin_in_words(volgrin_months[0], volgrin_bare(canal, w).c_str()) != 0;
}

bool is_day_value(int value) { return value >= 1 && value <= 31; }

// A day: a number of 1 to 31 before a month's name, or before по, до, и
// and another day (с 5 по 10 мая).
bool is_day(const Canal* canal, int w) {
  if (!is_day_value(digits_value(canal, w, 2))) return false;
  if (is_month(canal, w + 1)) return true;
  const std::string next = volgrin_bare(canal, w + 1);
  // по, до, и, или
  const bool joined = volgrin_in_words(" \xAF\xAE \xA4\xAE \xA8 \xA8\xAB\xA8 ", next.c_str()) != 0;
  return joined && is_day_value(digits_value(canal, w + 2, 2)) && is_month(canal, w + 3);
}

int day_case(const Canal* canal, int w) {
  if (w <= 1) return kOrdNominative;
  const std::string before = volgrin_bare(canal, w - 1);
  const char* b = before.c_str();
  if (volgrin_in_words(volgrin_date_genitive[0], b) != 0) return kOrdGenitive;
  if (volgrin_in_words(volgrin_date_dative[0], b) != 0) return kOrdDative;
  if (volgrin_in_words(volgrin_date_accusative[0], b) != 0) return kOrdAccusative;
  if (volgrin_in_words(volgrin_date_instrumental[0], b) != 0) return kOrdInstrumental;
  if (volgrin_in_words(volgrin_date_prepositional[0], b) != 0) return kOrdPrepositional;
  if (volgrin_in_words(volgrin_date_nominative[0], b) != 0) return kOrdNominative;
  return kOrdGenitive;
}

bool is_year_word(const std::string& word) {
  for (const char* forms : volgrin_year_forms) {
    if (volgrin_in_words(forms, word.c_str()) != 0) return true;
  }
  return false;
}

// A year after a month's name: a genitive ordinal; г. after it becomes
// года, and a year of four digits without a noun after it takes года.
bool read_year(Canal* canal, int w) {
  if (!is_month(canal, w - 1)) return false;
  const int value = digits_value(canal, w, 4);
  if (value <= 0) return false;
  const std::string next = w < canal->WordCount ? volgrin_bare(canal, w + 1) : std::string();
  const bool abbreviation = next == "\xA3";  // г
  const bool noun = abbreviation || is_year_word(next);
  if (!noun && std::strlen(volgrin_word(canal, w)) != 4) return false;
  VolgrinOrdinalForm form;
  form.ordinal_case = kOrdGenitive;
  std::string words = volgrin_ordinal_words(canal, volgrin_word(canal, w), form);
  if (words.empty()) return false;
  if (abbreviation) {
    kvx::bounded_copy(volgrin_word(canal, w + 1), VOLGRIN_WORD, volgrin_date_year[0]);
    info_of(canal, w + 1).NbAna = 0;
  } else if (!noun) {
    words += " ";
    words += volgrin_date_year[0];
  }
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

// The first year of a span before a form of год (с 2010 по 2020 год, с
// 2010 до 2020 года): an ordinal in the case of its preposition.
bool read_first_year(Canal* canal, int w) {
  if (w < 2 || w + 3 > canal->WordCount || digits_value(canal, w, 4) < 1000) return false;
  const std::string next = volgrin_bare(canal, w + 1);
  if (volgrin_in_words(" \xAF\xAE \xA4\xAE ", next.c_str()) == 0) return false;  // по, до
  if (digits_value(canal, w + 2, 4) < 1000 || !is_year_word(volgrin_bare(canal, w + 3))) return false;
  const std::string before = volgrin_bare(canal, w - 1);
  VolgrinOrdinalForm form;
  if (volgrin_in_words(volgrin_year_genitive[0], before.c_str()) != 0) {
    form.ordinal_case = kOrdGenitive;
  } else if (volgrin_in_words(volgrin_year_dative[0], before.c_str()) != 0) {
    form.ordinal_case = kOrdDative;
  } else if (volgrin_in_words(" \xAF\xAE \x8F\xAE ", before.c_str()) != 0) {  // по
    form.ordinal_case = kOrdAccusative;
  } else {
    return false;
  }
  const std::string words = volgrin_ordinal_words(canal, volgrin_word(canal, w), form);
  if (words.empty()) return false;
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

// A day read in place; the number of words it added.
int read_day(Canal* canal, int w) {
  if (!is_day(canal, w)) return 0;
  VolgrinOrdinalForm form;
  form.gender = kOrdNeuter;
  form.ordinal_case = day_case(canal, w);
  const std::string words = volgrin_ordinal_words(canal, volgrin_word(canal, w), form);
  if (words.empty()) return 0;
  const int before = canal->WordCount;
  volgrin_place_keeping_punct(canal, words, w);
  return canal->WordCount - before;
}

std::string group_words(const Canal* canal, const char* digits, int form) {
  char out[256];
  char text[4] = "";
  volgrin_number_group(canal, out, sizeof out, text, digits, 0, form, 0);
  return out;
}

// A clock's number (0 to 59) in its case: the digit tables' form of a
// plural noun's case gives a number's own case from 2 on (пяти, сорока);
// a last digit 1 takes the singular's (одного, одному).
std::string clock_number(const Canal* canal, const std::string& digits, int form) {
  if (form == kClockNominative) return group_words(canal, digits.c_str(), form);
  const int plural = form == kClockGenitive ? 14 : 11;
  const int singular = form == kClockGenitive ? 2 : 4;
  const bool ends_in_one = digits.back() == '1' && !(digits.size() == 2 && digits[0] == '1');
  if (!ends_in_one) return group_words(canal, digits.c_str(), plural);
  if (digits.size() == 1 || digits[0] == '0') return group_words(canal, "1", singular);
  const std::string tens = std::string(1, digits[0]) + "0";
  return group_words(canal, tens.c_str(), plural) + " " + group_words(canal, "1", singular);
}

// Hours, a colon and minutes of two digits (the colon is the hours'
// punctuation).
bool read_clock(Canal* canal, int w) {
  const int hours = digits_value(canal, w, 2);
  if (hours < 0 || hours > 23 || std::strcmp(info_of(canal, w).Punct, ":") != 0) return false;
  const char* minutes = w < canal->WordCount ? volgrin_word(canal, w + 1) : "";
  if (std::strlen(minutes) != 2 || digits_value(canal, w + 1, 2) > 59 || digits_value(canal, w + 1, 2) < 0) {
    return false;
  }
  int form = kClockNominative;
  if (w > 1) {
    const std::string before = volgrin_bare(canal, w - 1);
    if (volgrin_in_words(volgrin_clock_genitive[0], before.c_str()) != 0) form = kClockGenitive;
    if (volgrin_in_words(volgrin_clock_dative[0], before.c_str()) != 0) form = kClockDative;
  }
  const std::string hour_digits = volgrin_word(canal, w);
  std::string words = clock_number(canal, hour_digits, form);
  const std::string zero = volgrin_clock_zero[0];
  if (minutes[0] == '0') {
    // The zero of the minutes is said: 7:05 семь ноль пять, 10:00 десять
    // ноль ноль.
    const char unit[2] = {minutes[1], '\0'};
    words += " " + zero + " " + (unit[0] == '0' ? zero : clock_number(canal, unit, form));
  } else {
    words += " " + clock_number(canal, minutes, form);
  }
  kvx::bounded_copy(info_of(canal, w).Punct, VOLGRIN_PUNCT, info_of(canal, w + 1).Punct);
  volgrin_remove_word(canal, w + 1);
  volgrin_place_keeping_punct(canal, words, w);
  return true;
}

// The case of a range of years: that of a plural form of год written
// after it, else (годы, as гг. is written out) the one the preposition
// before the first year asks for (в 1941-1945 гг. в ... годах).
int range_case(const Canal* canal, int first, const std::string& noun) {
  const char* const* plural = volgrin_year_plural[0];
  for (int c = kOrdGenitive; c <= kOrdPrepositional; ++c) {
    std::string written = plural[c];
    std::erase(written, '<');
    if (c != kOrdAccusative && (noun == written || noun.substr(1) == written.substr(1))) return c;
  }
  if (first <= 1) return kOrdNominative;
  const std::string before = volgrin_bare(canal, first - 1);
  const char* b = before.c_str();
  if (volgrin_in_words(volgrin_year_locative[0], b) != 0) return kOrdPrepositional;
  if (volgrin_in_words(volgrin_date_genitive[0], b) != 0) return kOrdGenitive;
  if (volgrin_in_words(volgrin_date_dative[0], b) != 0) return kOrdDative;
  if (volgrin_in_words(volgrin_date_accusative[0], b) != 0) return kOrdAccusative;
  if (volgrin_in_words(volgrin_date_instrumental[0], b) != 0) return kOrdInstrumental;
  if (volgrin_in_words(volgrin_date_prepositional[0], b) != 0) return kOrdPrepositional;
  return kOrdNominative;
}

// Two years joined by a dash before a plural form of год (1941-1945
// годах): each an ordinal in the noun's case, the noun in that case.
bool read_year_range(Canal* canal, int w) {
  // The dash between them: " - ", or "_" once the sentence's punctuation
  // is cleaned.
  const char* dash = info_of(canal, w).Punct;
  if (w + 2 > canal->WordCount || (std::strchr(dash, '-') == nullptr && std::strcmp(dash, "_") != 0)) return false;
  if (digits_value(canal, w, 4) < 100 || digits_value(canal, w + 1, 4) < 100) return false;
  const std::string noun = volgrin_bare(canal, w + 2);
  if (volgrin_in_words(volgrin_year_plural_written[0], noun.c_str()) == 0) return false;
  VolgrinOrdinalForm form;
  form.ordinal_case = range_case(canal, w, noun);
  const std::string first = volgrin_ordinal_words(canal, volgrin_word(canal, w), form);
  const std::string second = volgrin_ordinal_words(canal, volgrin_word(canal, w + 1), form);
  if (first.empty() || second.empty()) return false;
  kvx::bounded_copy(volgrin_word(canal, w + 2), VOLGRIN_WORD, volgrin_year_plural[0][form.ordinal_case]);
  info_of(canal, w + 2).NbAna = 0;
  // Each year is said in one breath, the second with its noun, as a
  // single year is.
  const int count = canal->WordCount;
  volgrin_place_keeping_punct(canal, second, w + 1);
  const int second_words = canal->WordCount - count + 1;
  volgrin_place_keeping_punct(canal, first, w);
  const int first_words = canal->WordCount - count - second_words + 2;
  for (int k = w; k < w + first_words - 1; ++k) canal->WordLink[static_cast<size_t>(k)] = '=';
  for (int k = w + first_words; k < w + first_words + second_words; ++k) canal->WordLink[static_cast<size_t>(k)] = '=';
  return true;
}

}  // namespace

void volgrin_read_dates(Canal* canal) {
  for (int w = canal->WordCount; w >= 1; --w) {
    if (read_year_range(canal, w)) continue;
    if (!read_clock(canal, w) && !read_year(canal, w)) read_first_year(canal, w);
  }
  // Days from the first on, so that the first day of a span (с 5 по 10
  // мая) still sees the second's digits.
  for (int w = 1; w <= canal->WordCount; ++w) w += read_day(canal, w);
}
