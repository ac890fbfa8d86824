// Spanish readings that depend on the words around a number: roman
// numerals after a name or a noun and before a noun, ordinals before a
// noun, amounts in millions or thousands, currencies written by their code,
// a slash after an amount, clock times with a.m. and p.m.
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_readers.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

std::string lower(const char* text) {
  std::string word(text);
  ucs_lower_latin1(word.data());
  return word;
}

int append(char* out, size_t cap, const char* text) { return UcsReadingOutput(out, cap).append(text); }

// The ordinal reading with primero and tercero shortened to primer and
// tercer (a masculine singular noun follows).
int ordinal_apocope(char* out, size_t cap, const char* digits) {
  char reading[UCS_READING_BOUND + 4] = "";
  const int words = spps_read_ordinal(reading, sizeof reading, digits, 0, 0);
  std::string text(reading);
  const std::string first = std::string(spps_ordinal_units[0]) + spps_ordinal_endings[0];
  const std::string third = std::string(spps_ordinal_units[2]) + spps_ordinal_endings[0];
  if (spps_ends_with(text, first.c_str())) {
    text.replace(text.size() - first.size(), first.size(), spps_context_words[SPPS_C_PRIMER]);
  } else if (spps_ends_with(text, third.c_str())) {
    text.replace(text.size() - third.size(), third.size(), spps_context_words[SPPS_C_TERCER]);
  }
  return UcsReadingOutput(out, cap).put(text.c_str()) ? words : 0;
}

// The integer and fraction digits of a number written with a decimal comma
// and thousands points.
void split_number(const char* number, std::string* integer, std::string* fraction) {
  bool decimals = false;
  for (const char* p = number; *p != '\0'; ++p) {
    if (*p == ',') {
      decimals = true;
    } else if (*p >= '0' && *p <= '9') {
      (decimals ? *fraction : *integer) += *p;
    }
  }
  const size_t first = integer->find_first_not_of('0');
  *integer = first == std::string::npos ? std::string() : integer->substr(first);
  while (!fraction->empty() && fraction->back() == '0') fraction->pop_back();
}

// The part of the day of an hour before or after noon.
SppsContextWord part_of_day(int hour, bool after_noon) {
  constexpr int kNoon = 12;
  constexpr int kMorning = 6;   // from six, de la mañana
  constexpr int kEvening = 8;   // from eight after noon, de la noche
  if (hour == kNoon) return after_noon ? SPPS_C_MEDIODIA : SPPS_C_NOCHE;
  if (!after_noon) return hour < kMorning ? SPPS_C_MADRUGADA : SPPS_C_MANANA;
  return hour < kEvening ? SPPS_C_TARDE : SPPS_C_NOCHE;
}

}  // namespace

int spps_name_gender(const char* name) {
  const std::string word = lower(name);
  if (spps_listed(word, spps_feminine_names)) return SPPS_FEMININE;
  if (spps_listed(word, spps_masculine_names_a)) return SPPS_MASCULINE;
  return spps_ends_with(word, "a") ? SPPS_FEMININE : SPPS_MASCULINE;
}

bool spps_is_numbered_noun(const char* word) { return spps_listed_noun(lower(word), spps_numbered_nouns); }

bool spps_is_ordinal_noun(const char* word) { return spps_listed_noun(lower(word), spps_ordinal_nouns); }

bool spps_is_linking_word(const char* word) { return spps_listed(lower(word), spps_linking_words); }

bool spps_is_degree_noun(const char* word) { return spps_listed(lower(word), spps_degree_nouns); }

bool spps_is_determiner(const char* word) { return spps_listed(lower(word), spps_determiners); }

bool spps_is_month_name(const char* word) {
  const std::string name = lower(word) + " ";
  for (const char* month : spps_months) {
    if (name == month) return true;
  }
  return false;
}

int spps_read_roman_value(char* out, size_t cap, int value, int gender, bool apocope) {
  constexpr int kLastOrdinal = 10;  // Carlos V quinto, Alfonso XIII trece
  const std::string digits = std::to_string(value);
  if (value > kLastOrdinal) {
    // After its noun a masculine cardinal keeps its full form: siglo
    // veintiuno, not veintiún.
    const int cardinal_gender = !apocope && gender == SPPS_MASCULINE ? SPPS_NEUTRAL : gender;
    return spps_read_cardinal(out, cap, digits.c_str(), cardinal_gender, 0);
  }
  if (apocope && gender != SPPS_FEMININE) return ordinal_apocope(out, cap, digits.c_str());
  return spps_read_ordinal(out, cap, digits.c_str(), 0, gender == SPPS_FEMININE);
}

int spps_read_ordinal_before_noun(char* out, size_t cap, const char* digits) {
  return ordinal_apocope(out, cap, digits);
}

const char* spps_per_unit(const char* unit) {
  const std::string word = lower(unit);
  for (const auto& row : spps_per_units) {
    if (row[0][0] != '\0' && word == row[0]) return row[1];
  }
  return nullptr;
}

const char* const* spps_code_currency(const char* code) {
  std::string upper(code);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const auto& row : spps_currency_codes) {
    if (row[0][0] != '\0' && upper == row[0]) return row + 1;
  }
  return nullptr;
}

int spps_read_scaled_money(char* out, size_t cap, const char* number, char scale, const char* const* names) {
  std::string integer;
  std::string fraction;
  split_number(number, &integer, &fraction);
  if (scale == 'k' || scale == 'K') {
    // Thousands: the amount itself (1,5 k€ is 1500 euros).
    constexpr size_t kThousandDigits = 3;
    fraction.resize(kThousandDigits, '0');
    return spps_read_amount(out, cap, (integer + fraction).c_str(), ',', "", names);
  }
  int words = 0;
  if (fraction.empty()) {
    const bool one = integer == "1";
    words += spps_read_cardinal(out, cap, integer.empty() ? "0" : integer.c_str(), SPPS_MASCULINE, 0);
    words += append(out, cap, spps_context_words[one ? SPPS_C_MILLON_DE : SPPS_C_MILLONES_DE]);
  } else {
    words += spps_read_decimal(out, cap, (integer + "," + fraction).c_str(), SPPS_NEUTRAL, 0, '.');
    words += append(out, cap, spps_context_words[SPPS_C_MILLONES_DE]);
  }
  return names != nullptr ? words + append(out, cap, names[1]) : words;
}

int spps_read_day_time(char* out, size_t cap, const char* text, bool after_noon) {
  std::string hour;
  std::string minutes;
  const char* p = text;
  for (; *p >= '0' && *p <= '9'; ++p) hour += *p;
  for (; *p != '\0' && (*p < '0' || *p > '9'); ++p) {
  }
  for (; *p >= '0' && *p <= '9'; ++p) minutes += *p;
  if (hour.empty() || hour.size() > 2) return 0;
  const int h = std::stoi(hour);
  int words = spps_read_cardinal(out, cap, hour.c_str(), SPPS_FEMININE, 0);
  const int m = minutes.empty() ? 0 : std::stoi(minutes.substr(0, 2));
  constexpr int kQuarter = 15;
  constexpr int kHalf = 30;
  if (m > 0) {
    words += append(out, cap, spps_number_words[SPPS_Y]);
    if (m == kQuarter) {
      words += append(out, cap, spps_reader_words[SPPS_CUARTO_HORA]);
    } else if (m == kHalf) {
      words += append(out, cap, spps_reader_words[SPPS_MEDIA]);
    } else {
      words += spps_read_cardinal(out, cap, minutes.c_str(), SPPS_NEUTRAL, 0);
    }
  }
  return words + append(out, cap, spps_context_words[part_of_day(h, after_noon)]);
}
