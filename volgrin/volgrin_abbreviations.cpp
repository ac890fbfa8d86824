// Abbreviations that the pre-processor hands on as their mark (ъ and the
// abbreviation's letters, a word no Russian text holds): the mark becomes
// the abbreviation's noun in the case the preposition right before it asks
// for (в г. Москве: в городе Москве; на пл. Революции: на площади
// Революции; с проф. Ивановым: с профессором Ивановым), the nominative
// without one (г. Москва: город Москва).
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

// The columns of a row of volgrin_abbreviation_words after its mark.
enum Case : size_t { kNominative, kGenitive, kDative, kAccusative, kInstrumental, kPrepositional, kCases };

// The rows of volgrin_abbreviation_cases, in order.
enum PrepositionRow : size_t { kGenitiveRow, kDativeRow, kInstrumentalRow, kPrepositionalRow, kAccusativeRow };

constexpr char kHardSign = '\xEA';  // ъ (cp866), the first letter of a mark

// The case forms of the abbreviation whose mark `word` is; empty when it is
// none.
std::vector<std::string> forms_of(const std::string& word) {
  for (const char* row : volgrin_abbreviation_words) {
    std::istringstream in(row);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() == kCases + 1 && fields[0] == word) return {fields.begin() + 1, fields.end()};
  }
  return {};
}

bool ends_with_any(const std::string& word, std::initializer_list<const char*> tails) {
  for (const char* tail : tails) {
    const std::string t(tail);
    if (word.size() > t.size() && word.compare(word.size() - t.size(), t.size(), t) == 0) return true;
  }
  return false;
}

// Whether a word reads as an instrumental (Ивановым, Петровой, Сергеем).
bool instrumental_ending(const std::string& word) {
  // ом ым им ой ей ем ёй ами ями (cp866)
  return ends_with_any(word, {"\xAE\xAC", "\xEB\xAC", "\xA8\xAC", "\xAE\xA9", "\xA5\xA9", "\xA5\xAC", "\xF1\xA9",
                              "\xA0\xAC\xA8", "\xEF\xAC\xA8"});
}

// Whether a word reads as an accusative of direction (Москву, Рязань is
// left as it is: the prepositional is the more frequent).
bool accusative_ending(const std::string& word) {
  return ends_with_any(word, {"\xE3", "\xEE"});  // у ю (cp866)
}

// The case of the abbreviation at word w.
Case case_at(const Canal* canal, int w) {
  if (w <= 1) return kNominative;
  const std::string before = volgrin_bare(canal, w - 1);
  const std::string after = w < canal->WordCount ? volgrin_bare(canal, w + 1) : std::string();
  const char* word = before.c_str();
  // с: with (the instrumental) or from (the genitive).
  if (before == "\xE1" || before == "\x91" || before == "\xE1\xAE" || before == "\x91\xAE") {
    return instrumental_ending(after) ? kInstrumental : kGenitive;
  }
  if (volgrin_in_words(volgrin_abbreviation_cases[kGenitiveRow], word) != 0) return kGenitive;
  if (volgrin_in_words(volgrin_abbreviation_cases[kDativeRow], word) != 0) return kDative;
  if (volgrin_in_words(volgrin_abbreviation_cases[kInstrumentalRow], word) != 0) return kInstrumental;
  if (volgrin_in_words(volgrin_abbreviation_cases[kAccusativeRow], word) != 0) return kAccusative;
  if (volgrin_in_words(volgrin_abbreviation_cases[kPrepositionalRow], word) != 0) {
    // в and на: the accusative before a word in -у or -ю (в г. Москву).
    const bool direction = before == "\xA2" || before == "\x82" || before == "\xA2\xAE" || before == "\x82\xAE" ||
                           before == "\xAD\xA0" || before == "\x8D\xA0";
    return direction && accusative_ending(after) ? kAccusative : kPrepositional;
  }
  return kNominative;
}

}  // namespace

void volgrin_read_abbreviations(Canal* canal) {
  for (int w = 1; w <= canal->WordCount; ++w) {
    const std::string word = volgrin_bare(canal, w);
    if (word.size() < 2 || word[0] != kHardSign) continue;
    const std::vector<std::string> forms = forms_of(word);
    if (forms.empty()) continue;
    kvx::bounded_copy(volgrin_word(canal, w), VOLGRIN_WORD, forms[case_at(canal, w)].c_str());
    canal->WordInfo[static_cast<size_t>(w)].NbAna = 0;
  }
}
