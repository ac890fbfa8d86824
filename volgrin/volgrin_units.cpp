// Units written as their abbreviation after a number (5 км, 2 руб., 1 мин.),
// which the pre-processor hands on as the abbreviation without its full
// stop: the unit becomes the form of its noun that the number asks for
// (один километр, два километра, пять километров; от одного километра, к
// пяти километрам), and stands as that noun when the number agrees with it.
// After a fraction read as words (две и пять десятых км) it is the genitive
// singular.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

// The fields of a row of volgrin_unit_words.
enum UnitField : size_t { kMark, kNominative, kGenitive, kGenitivePlural, kDative, kDativePlural, kGender, kFields };

// The case a preposition before the number gives.
enum class NumberCase { kNominative, kGenitive, kDative };

// The form codes of the lexicon's analyses (volgrin/data/grammar_codes.csv).
constexpr uint8_t kSingularNoun = 1;
constexpr uint8_t kPluralNoun = 2;

// The row of the unit whose mark word w is; empty when it is none.
std::vector<std::string> unit_row(const Canal* canal, int w) {
  if (w < 1 || w > canal->WordCount) return {};
  const std::string word = volgrin_bare(canal, w);
  for (const char* row : volgrin_unit_words) {
    // Most words are no unit: the mark, the row's first field, is looked
    // at before the row is split.
    if (std::strncmp(row, word.c_str(), word.size()) != 0 || row[word.size()] != ' ') continue;
    std::istringstream in(row);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() == kFields && fields[kMark] == word) return fields;
  }
  return {};
}

// The case of number w, as the number's own agreement takes it.
NumberCase case_before(const Canal* canal, int w) {
  switch (volgrin_number_preposition(canal, w)) {
    case 10: return NumberCase::kGenitive;
    case 11: return NumberCase::kDative;
    default: return NumberCase::kNominative;
  }
}

// The field and analysis form (grammar_codes.csv) of the unit after a
// number whose last digits take form `number` (1: ends in 1 but not 11;
// 2, 3: ends in 2, in 3 or 4; 4: the rest).
struct UnitForm {
  UnitField field;
  uint8_t pos;
  uint8_t form;
};

UnitForm unit_form(int number, NumberCase c) {
  const bool one = number == 1;
  switch (c) {
    case NumberCase::kGenitive:
      return one ? UnitForm{kGenitive, kSingularNoun, 2} : UnitForm{kGenitivePlural, kPluralNoun, 10};
    case NumberCase::kDative:
      return one ? UnitForm{kDative, kSingularNoun, 4} : UnitForm{kDativePlural, kPluralNoun, 11};
    case NumberCase::kNominative:
      break;
  }
  if (one) return UnitForm{kNominative, kSingularNoun, 1};
  if (number == 2 || number == 3) return UnitForm{kGenitive, kSingularNoun, 2};
  return UnitForm{kGenitivePlural, kPluralNoun, 10};
}

// The unit's form written at word w; a form of several words (километров
// в час, written with "_" between them) takes as many word slots, the
// unit's punctuation staying after its last word.
void write_unit(Canal* canal, int w, const std::vector<std::string>& row, UnitField field) {
  std::string form = row[field];
  if (form.find('_') == std::string::npos) {
    kvx::bounded_copy(volgrin_word(canal, w), VOLGRIN_WORD, form.c_str());
    canal->WordInfo[static_cast<size_t>(w)].NbAna = 0;
    return;
  }
  for (char& c : form) {
    if (c == '_') c = ' ';
  }
  char punct[VOLGRIN_PUNCT];
  kvx::bounded_copy(punct, sizeof punct, canal->WordInfo[static_cast<size_t>(w)].Punct);
  const int placed = volgrin_place_reading(canal, form.c_str(), w);
  for (int k = w; k < w + placed - 1; ++k) canal->WordLink[static_cast<size_t>(k)] = '_';
  if (placed > 0) kvx::bounded_copy(canal->WordInfo[static_cast<size_t>(w + placed - 1)].Punct, VOLGRIN_PUNCT, punct);
}

bool all_digits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether word w is a noun in the genitive (сахара, муки, специй).
bool genitive_noun(const Canal* canal, int w) {
  if (w < 1 || w > canal->WordCount) return false;
  const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w)];
  for (int a = 1; a <= info.NbAna; ++a) {
    const VolgrinAnalysis& x = info.Ana[a];
    if ((x.Pos == kSingularNoun || x.Pos == kPluralNoun) && (x.Form == 2 || x.Form == 3 || x.Form == 10)) return true;
  }
  return false;
}

bool capitalised(const Canal* canal, int w) {
  const auto first = static_cast<uint8_t>(volgrin_word(canal, w)[0]);
  return (first >= 0x80 && first <= 0x9F) || first == 0xF0;  // А to Я, Ё
}

// Whether number w of fewer than four digits, with г after it, is a year
// (в 988 г.): г ends the sentence or stands before a capital, or a
// preposition of time stands before the number and no genitive noun (the
// weighed thing: 200 г муки) after г.
bool short_year(const Canal* canal, int w) {
  const int abbreviation = w + 1;
  if (abbreviation == canal->WordCount || capitalised(canal, abbreviation + 1)) return true;
  if (w < 2 || volgrin_in_words(volgrin_short_year_prepositions[0], volgrin_bare(canal, w - 1).c_str()) == 0) {
    return false;
  }
  return !genitive_noun(canal, abbreviation + 1);
}

bool ends_with(const std::string& word, const std::string& tail) {
  return word.size() >= tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool volgrin_unit_after_number(Canal* canal, int w, int number) {
  const std::vector<std::string> row = unit_row(canal, w + 1);
  if (row.empty()) return false;
  const UnitForm form = unit_form(number, case_before(canal, w));
  write_unit(canal, w + 1, row, form.field);
  // The number agrees with the unit as with any noun it counts.
  VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w + 1)];
  info.NbAna = 1;
  info.Ana[1] = VolgrinAnalysis{};
  info.Ana[1].Pos = form.pos;
  info.Ana[1].Form = form.form;
  info.Ana[1].Gram = static_cast<uint8_t>(std::stoi(row[kGender]));
  return true;
}

void volgrin_read_units(Canal* canal) {
  // The pre-processor hands on г after a number as the year's mark: after
  // a number that is not of four digits and no year it is a gram (200 г
  // муки).
  static const std::string kYear = "\xA3";            // "г" (cp866)
  static const std::string kGram = "\xA3\xE0\xAC";  // "грм", the gram's mark
  for (int w = 2; w <= canal->WordCount; ++w) {
    const std::string number = volgrin_bare(canal, w - 1);
    if (volgrin_bare(canal, w) != kYear || !all_digits(number) || number.size() == 4) continue;
    if (short_year(canal, w - 1)) continue;
    kvx::bounded_copy(volgrin_word(canal, w), VOLGRIN_WORD, kGram.c_str());
  }
  // The fraction words of a decimal number end in -ых (десятых, сотых).
  static const std::string kFraction = "\xEB\xE5";  // "ых" (cp866)
  for (int w = 2; w <= canal->WordCount; ++w) {
    if (!ends_with(volgrin_bare(canal, w - 1), kFraction)) continue;
    const std::vector<std::string> row = unit_row(canal, w);
    if (!row.empty()) write_unit(canal, w, row, kGenitive);
  }
}
