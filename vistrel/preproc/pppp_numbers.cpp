// Polish cardinals and ordinals, and the count class of a number.
//
// Both readers walk the digits in groups of three from the right: the
// lowest group is read as hundreds, tens (or a teen) and units; each higher
// group as its count and the magnitude word of its place (tysiac, milion
// ...). An ordinal reads its highest places as cardinals and the rest as
// ordinal words, which take the ending of the case and gender asked for.
#include <string>
#include <vector>

#include "global/lib_ucs/ucs_reading_output.h"
#include "vistrel/preproc/pppp_readers.h"
#include "vistrel/preproc/pppp_texts.h"

namespace {

constexpr size_t kGroup = 3;
constexpr size_t kCardinalDigits = 27;  // up to the kwadryliony
constexpr size_t kOrdinalDigits = 18;   // up to the biliardy
constexpr size_t kCardinalTrailingZeros = 6;  // an ordinal's places above its zeros, below 10^6, are cardinals

// The digits of text from the first significant one, other characters
// skipped; only the last max_digits are kept.
std::string significant_digits(const char* text, size_t max_digits) {
  std::string digits;
  for (; *text != '\0'; ++text) {
    if (*text < '0' || *text > '9') continue;
    if (digits.empty() && *text == '0') continue;
    digits += *text;
  }
  if (digits.size() > max_digits) digits.erase(0, digits.size() - max_digits);
  // Leading zeros of what is left are no places of their own.
  const size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

int count_class_of(int value) {
  if (value == 0) return PPPP_COUNT_NONE;
  if (value == 1) return PPPP_COUNT_ONE;
  const int last = value % 10;
  const int tens = value % 100 / 10;
  if (last >= 2 && last <= 4 && tens != 1) return PPPP_COUNT_FEW;
  return PPPP_COUNT_MANY;
}

// The magnitude form of a group count (1 one, 2-4 few except 12-14, many).
int magnitude_form(int count) {
  switch (count_class_of(count)) {
    case PPPP_COUNT_ONE: return PPPP_MAG_ONE;
    case PPPP_COUNT_FEW: return PPPP_MAG_FEW;
    default: return PPPP_MAG_MANY;
  }
}

// A group of three digits (0-999) as cardinal words; the unit 1 and 2 read
// "jedna", "dwie" in the feminine.
int group_cardinal(UcsReadingOutput& out, int value, int gender) {
  int words = 0;
  const int hundreds = value / 100;
  const int tens = value % 100 / 10;
  const int units = value % 10;
  if (hundreds > 0) words += out.append(pppp_hundreds[hundreds]);
  if (tens == 1) return words + out.append(pppp_teens[units]);
  if (tens > 1) words += out.append(pppp_tens[tens]);
  if (units == 0) return words;
  if (gender == PPPP_FEMININE && units == 1) return words + out.append(pppp_reader_words[PPPP_JEDNA]);
  if (gender == PPPP_FEMININE && units == 2) return words + out.append(pppp_reader_words[PPPP_DWIE]);
  return words + out.append(pppp_units[units]);
}

// The groups of three of digits, the highest first.
std::vector<int> groups_of(const std::string& digits) {
  std::vector<int> groups;
  size_t first = digits.size() % kGroup;
  if (first == 0) first = kGroup;
  for (size_t at = 0; at < digits.size(); at = at == 0 ? first : at + kGroup) {
    const size_t length = at == 0 ? first : kGroup;
    groups.push_back(std::stoi(digits.substr(at, length)));
  }
  return groups;
}

// A group's count and magnitude word (group 1 is the thousands).
int magnitude_cardinal(UcsReadingOutput& out, int count, size_t group) {
  int words = 0;
  if (count > 1) words += group_cardinal(out, count, PPPP_MASCULINE);
  return words + out.append((std::string(pppp_magnitudes[group - 1][magnitude_form(count)]) + " ").c_str());
}

// The case and gender ending of an ordinal word (masculine nominative):
// pierwszy, drugi, trzeci take -a (druga, trzecia), -e (drugie), -ego,
// -emu, -ej, -ym/-im, -ą, and in the genitive plural -ych/-ich.
std::string with_ending(std::string word, int grammatical_case, int gender) {
  if (word.empty()) return word;
  const char last = word.back();
  if (last != 'y' && last != 'i') return word;
  const bool feminine = gender == PPPP_FEMININE;
  const bool neuter = gender == PPPP_NEUTER;
  const bool soft = last == 'i';
  std::string stem = word.substr(0, word.size() - 1);
  // Before -e... a soft or velar stem keeps its i (drugie, trzeciego);
  // before -a and -ą only trzeci does (trzecia, but druga).
  const std::string e_stem = stem + (soft ? "i" : "");
  const std::string a_stem = soft && !stem.empty() && stem.back() == 'c' ? stem + "i" : stem;
  const std::string y_stem = stem + (soft ? "i" : "y");  // -ym, -im; -ych, -ich
  switch (grammatical_case) {
    case PPPP_NOMINATIVE:
      if (feminine) return a_stem + "a";
      return neuter ? e_stem + "e" : word;
    case PPPP_ACCUSATIVE:
      if (feminine) return a_stem + "\xb1";
      return neuter ? e_stem + "e" : word;
    case PPPP_DATIVE: return feminine ? e_stem + "ej" : e_stem + "emu";
    case PPPP_INSTRUMENTAL: return feminine ? a_stem + "\xb1" : y_stem + "m";
    case PPPP_LOCATIVE: return feminine ? e_stem + "ej" : y_stem + "m";
    case PPPP_GENITIVE_PLURAL: return (soft ? stem + "i" : y_stem) + "ch";
    default: return feminine ? e_stem + "ej" : e_stem + "ego";
  }
}

// An ordinal word with its ending and a blank.
int append_ordinal_word(UcsReadingOutput& out, const std::string& word, int grammatical_case, int gender) {
  return out.append((with_ending(word, grammatical_case, gender) + " ").c_str());
}

// The ordinal words of a group of three (0-999).
int group_ordinal(UcsReadingOutput& out, int value, int grammatical_case, int gender) {
  int words = 0;
  const int hundreds = value / 100;
  const int tens = value % 100 / 10;
  const int units = value % 10;
  if (hundreds > 0) words += append_ordinal_word(out, pppp_ordinal_hundreds[hundreds], grammatical_case, gender);
  if (tens == 1) return words + append_ordinal_word(out, pppp_ordinal_teens[units], grammatical_case, gender);
  if (tens > 1) words += append_ordinal_word(out, pppp_ordinal_tens[tens], grammatical_case, gender);
  if (units > 0) words += append_ordinal_word(out, pppp_ordinal_units[units], grammatical_case, gender);
  return words;
}

// The count prefix of a compound magnitude ordinal (dwu-, piecio- ...);
// empty for 1 and for counts of 500 and more.
std::string ordinal_prefix(int count) {
  if (count < 20) return pppp_ordinal_prefixes[count];
  if (count < 100) return pppp_ordinal_tens_prefixes[count / 10];
  if (count < 500) return pppp_ordinal_hundreds_prefixes[count / 100];
  return std::string();
}

// A group read as an ordinal: the prefix glued to the magnitude ordinal,
// or, from 500 on, the count as a cardinal and the magnitude ordinal.
int magnitude_ordinal(UcsReadingOutput& out, int count, size_t group, int grammatical_case, int gender) {
  int words = 0;
  if (count >= 500) words += group_cardinal(out, count, PPPP_MASCULINE);
  const std::string word = ordinal_prefix(count) + pppp_magnitudes[group - 1][PPPP_MAG_ORDINAL];
  return words + append_ordinal_word(out, word, grammatical_case, gender);
}

}  // namespace

int pppp_read_cardinal(char* out, size_t cap, const char* digits, int gender) {
  UcsReadingOutput output(out, cap);
  const std::string number = significant_digits(digits, kCardinalDigits);
  if (number.empty()) return output.append(pppp_units[0]);
  const std::vector<int> groups = groups_of(number);
  int words = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t group = groups.size() - 1 - i;
    if (groups[i] == 0) continue;
    words += group == 0 ? group_cardinal(output, groups[i], gender) : magnitude_cardinal(output, groups[i], group);
  }
  return words;
}

int pppp_read_ordinal(char* out, size_t cap, const char* digits, int grammatical_case, int gender) {
  UcsReadingOutput output(out, cap);
  const std::string number = significant_digits(digits, kOrdinalDigits);
  if (number.empty()) return output.append(pppp_units[0]);
  size_t zeros = number.size() - 1 - number.find_last_not_of('0');
  if (zeros == 0) zeros = 1;
  // A place p (digits after it) is a cardinal when zeros < p and zeros < 6.
  const auto cardinal_place = [zeros](size_t place) { return zeros < place && zeros < kCardinalTrailingZeros; };
  const std::vector<int> groups = groups_of(number);
  int words = 0;
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t group = groups.size() - 1 - i;
    const int value = groups[i];
    if (value == 0) continue;
    if (group > 0) {
      // The group's place is that of its lowest digit.
      words += cardinal_place(group * kGroup) ? magnitude_cardinal(output, value, group)
                                              : magnitude_ordinal(output, value, group, grammatical_case, gender);
      continue;
    }
    // The lowest group, place by place: hundreds (2), tens (1), units (0).
    const int hundreds = value / 100;
    const int rest = value % 100;
    if (hundreds > 0 && cardinal_place(2)) {
      words += output.append(pppp_hundreds[hundreds]);
    } else if (hundreds > 0) {
      words += append_ordinal_word(output, pppp_ordinal_hundreds[hundreds], grammatical_case, gender);
    }
    // The tens and units lie at or below the lowest non-zero place.
    if (rest > 0) words += group_ordinal(output, rest, grammatical_case, gender);
  }
  return words;
}

int pppp_plural_class(const char* digits) {
  const std::string number = significant_digits(digits, kCardinalDigits);
  if (number.empty()) return PPPP_COUNT_NONE;
  const size_t tail = number.size() < 2 ? number.size() : 2;
  const int last_two = std::stoi(number.substr(number.size() - tail));
  // 1 is one only on its own: 101, 1001 are many.
  if (number.size() > 1 && last_two % 10 == 1) return PPPP_COUNT_MANY;
  return count_class_of(last_two);
}

int pppp_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*) {
  return pppp_read_cardinal(out, cap, digits, PPPP_MASCULINE);
}

int pppp_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int) {
  return pppp_read_ordinal(out, cap, digits, PPPP_NOMINATIVE, PPPP_MASCULINE);
}

namespace {

constexpr size_t kObliqueDigits = 12;  // below a billion: tysiąc, milion, miliard
constexpr int kHalf = 2;

// The column of the oblique tables for a case; -1 for the nominative and
// the accusative, which read as the nominative.
int oblique_column(int grammatical_case) {
  switch (grammatical_case) {
    case PPPP_GENITIVE:
    case PPPP_LOCATIVE: return PPPP_OBL_GENITIVE;
    case PPPP_DATIVE: return PPPP_OBL_DATIVE;
    case PPPP_INSTRUMENTAL: return PPPP_OBL_INSTRUMENTAL;
    default: return -1;
  }
}

int append_word(UcsReadingOutput& out, const char* word) { return out.append((std::string(word) + " ").c_str()); }

// A group of three digits (1-999) in an oblique case. A final 1 after
// other places stays "jeden" (dwudziestu jeden); alone it agrees.
int group_oblique(UcsReadingOutput& out, int value, int grammatical_case, int gender, bool after_higher) {
  const int column = oblique_column(grammatical_case);
  int words = 0;
  const int hundreds = value / 100;
  const int tens = value % 100 / 10;
  const int units = value % 10;
  if (hundreds > 0) words += append_word(out, pppp_oblique_hundreds[hundreds][column]);
  if (tens == 1) return words + append_word(out, pppp_oblique_teens[units][column]);
  if (tens > 1) words += append_word(out, pppp_oblique_tens[tens][column]);
  if (units == 0) return words;
  const bool feminine = gender == PPPP_FEMININE;
  if (units == 1) {
    if (hundreds > 0 || tens > 0 || after_higher) return words + out.append(pppp_units[1]);
    if (feminine) return words + append_word(out, pppp_oblique_feminine[0][column]);
    // The locative of jeden is jednym, like its instrumental.
    const int one_column = grammatical_case == PPPP_LOCATIVE ? PPPP_OBL_INSTRUMENTAL : column;
    return words + append_word(out, pppp_oblique_units[1][one_column]);
  }
  if (units == 2 && feminine) return words + append_word(out, pppp_oblique_feminine[1][column]);
  return words + append_word(out, pppp_oblique_units[units][column]);
}

// The column of a magnitude word in an oblique case, singular or plural.
int magnitude_column(int grammatical_case, bool plural) {
  int base = 0;
  switch (grammatical_case) {
    case PPPP_DATIVE: base = 2; break;
    case PPPP_INSTRUMENTAL: base = 4; break;
    case PPPP_LOCATIVE: base = 6; break;
    default: break;
  }
  return base + (plural ? 1 : 0);
}

// An ordinal word of a fraction's denominator, glued to nothing.
std::string denominator_word(const std::string& ordinal, int grammatical_case, int gender) {
  return with_ending(ordinal, grammatical_case, gender);
}

}  // namespace

int pppp_read_cardinal_case(char* out, size_t cap, const char* digits, int grammatical_case, int gender) {
  const std::string number = significant_digits(digits, kCardinalDigits);
  if (oblique_column(grammatical_case) < 0 || number.empty() || number.size() > kObliqueDigits) {
    return pppp_read_cardinal(out, cap, digits, gender);
  }
  UcsReadingOutput output(out, cap);
  const std::vector<int> groups = groups_of(number);
  int words = 0;
  bool higher = false;
  for (size_t i = 0; i < groups.size(); ++i) {
    const size_t group = groups.size() - 1 - i;
    const int value = groups[i];
    if (value == 0) continue;
    if (group == 0) {
      words += group_oblique(output, value, grammatical_case, gender, higher);
      continue;
    }
    // tysiąca alone; dwóch tysięcy, pięciu milionów with their count.
    if (value > 1) words += group_oblique(output, value, grammatical_case, PPPP_MASCULINE, false);
    words += append_word(output, pppp_oblique_magnitudes[group - 1][magnitude_column(grammatical_case, value > 1)]);
    higher = true;
  }
  return words;
}

std::string pppp_compound_prefix(const char* digits) {
  const std::string number = significant_digits(digits, kCardinalDigits);
  if (number.empty() || number.size() > 4) return std::string();
  const int value = std::stoi(number);
  if (value == 1000) return pppp_number_words[PPPP_TYSIAC];
  if (value > 1000) return std::string();
  std::string prefix = pppp_compound_hundreds[value / 100];
  const int rest = value % 100;
  if (rest == 0) return prefix;
  const int units = rest < 20 ? rest : rest % 10;
  if (rest >= 20) prefix += pppp_ordinal_tens_prefixes[rest / 10];
  if (units == 1) return prefix + pppp_number_words[PPPP_JEDNO];
  if (units > 1) prefix += pppp_ordinal_prefixes[units];
  return prefix;
}

int pppp_read_fraction(char* out, size_t cap, const char* numerator, const char* denominator) {
  const std::string top = significant_digits(numerator, kOrdinalDigits);
  const std::string bottom = significant_digits(denominator, kOrdinalDigits);
  if (top == "1" && bottom == std::to_string(kHalf)) return UcsReadingOutput(out, cap).append(pppp_number_words[PPPP_POL]);
  int words = pppp_read_cardinal(out, cap, numerator, PPPP_FEMININE);
  UcsReadingOutput output(out, cap);
  if (bottom.empty()) return words;
  // One third, two thirds (the plural is the neuter's form), five eighths.
  int grammatical_case = PPPP_GENITIVE_PLURAL;
  int gender = PPPP_FEMININE;
  switch (pppp_plural_class(top.c_str())) {
    case PPPP_COUNT_ONE: grammatical_case = PPPP_NOMINATIVE; break;
    case PPPP_COUNT_FEW: grammatical_case = PPPP_NOMINATIVE, gender = PPPP_NEUTER; break;
    default: break;
  }
  // The ordinal reader writes the words with their endings; read it in the
  // masculine nominative and put the ending on each word.
  char ordinal[UCS_READING_BOUND + 4] = "";
  pppp_read_ordinal(ordinal, sizeof ordinal, bottom.c_str(), PPPP_NOMINATIVE, PPPP_MASCULINE);
  std::string word;
  for (const char* c = ordinal;; ++c) {
    if (*c == ' ' || *c == '\0') {
      if (!word.empty()) words += append_word(output, denominator_word(word, grammatical_case, gender).c_str());
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}
