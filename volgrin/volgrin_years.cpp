// A year written in digits before a form of год, or before the
// abbreviation г., read as Russian reads it: the cardinal words of the
// number with its last word an ordinal in the case of the year (в 1961
// году: в тысяча девятьсот шестьдесят первом году; 2000 год:
// двухтысячный год). The abbreviation becomes the form of год that the
// word before the year asks for (a preposition, or a noun that governs the
// genitive: в конце 1991 г.).
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "volgrin/volgrin_analysis.h"
#include "volgrin/volgrin_ordinals.h"
#include "volgrin/volgrin_stage_texts.h"
#include "volgrin/volgrin_stages.h"

namespace {

// The cases of a year's ordinal, in the column order of the ordinal
// endings and of the abbreviation's words.
enum YearCase : int { kNominative, kGenitive, kDative, kInstrumental, kPrepositional, kLocative };

constexpr const char kAbbreviation[] = "\xA3";  // г (cp866)

// The case that the word before a year gives it: a preposition's, or the
// genitive after a noun; -1 for none.
int case_before(const Canal* canal, int w) {
  if (w <= 1) return -1;
  const std::string before = volgrin_bare(canal, w - 1);
  if (volgrin_in_words(volgrin_year_genitive[0], before.c_str()) != 0) return kGenitive;
  if (volgrin_in_words(volgrin_year_dative[0], before.c_str()) != 0) return kDative;
  if (volgrin_in_words(volgrin_year_instrumental[0], before.c_str()) != 0) return kInstrumental;
  if (volgrin_in_words(volgrin_year_prepositional[0], before.c_str()) != 0) return kPrepositional;
  if (volgrin_in_words(volgrin_year_locative[0], before.c_str()) != 0) return kLocative;
  const VolgrinWordInfo& info = canal->WordInfo[static_cast<size_t>(w - 1)];
  for (int a = 1; a <= info.NbAna; ++a) {
    if (info.Ana[a].Pos == 1 || info.Ana[a].Pos == 2) return kGenitive;
  }
  return -1;
}

// The case of the year that word w + 1 names (a form of год, or the
// abbreviation); -1 when it names none.
int year_case(const Canal* canal, int w, bool* abbreviation) {
  *abbreviation = false;
  if (w + 1 > canal->WordCount) return -1;
  const std::string noun = volgrin_bare(canal, w + 1);
  if (noun == kAbbreviation) {
    *abbreviation = true;
    const int c = case_before(canal, w);
    return c < 0 ? kNominative : c;
  }
  for (int form = 0; form < 5; ++form) {
    if (volgrin_in_words(volgrin_year_forms[form], noun.c_str()) == 0) continue;
    // году is the dative after к and the locative elsewhere (в 1991 году).
    if (form == kDative) return case_before(canal, w) == kDative ? kDative : kLocative;
    return form;
  }
  return -1;
}

// Whether the number names a year: always before the abbreviation and
// before году or годе; before the other forms when it has four digits (2
// года is a count, 1992 года a year).
bool names_year(const char* digits, int c, bool abbreviation) {
  const size_t n = std::strlen(digits);
  if (n == 0 || n > 4 || digits[0] == '0') return false;
  return abbreviation || c == kDative || c == kPrepositional || c == kLocative || n == 4;
}

// An ordinal stem with its ending: a stem without a stress mark takes the
// stressed endings, one in ь the soft endings.
// The ordinal column of a year's case: в 1991 году takes the
// prepositional form (первом), as the locative does.
int ordinal_case(int c) {
  switch (c) {
    case kGenitive: return kOrdGenitive;
    case kDative: return kOrdDative;
    case kInstrumental: return kOrdInstrumental;
    case kPrepositional:
    case kLocative: return kOrdPrepositional;
    default: return kOrdNominative;
  }
}

std::string year_words(const Canal* canal, const char* digits, int c) {
  VolgrinOrdinalForm form;
  form.ordinal_case = ordinal_case(c);
  return volgrin_ordinal_words(canal, digits, form);
}

}  // namespace

bool volgrin_year_reading(Canal* canal, int w, const char* digits, std::string* reading) {
  bool abbreviation = false;
  const int c = year_case(canal, w, &abbreviation);
  if (c < 0) return false;
  if (abbreviation) {
    VolgrinWordInfo& noun = canal->WordInfo[static_cast<size_t>(w + 1)];
    kvx::bounded_copy(volgrin_word(canal, w + 1), VOLGRIN_WORD, volgrin_year_words[c]);
    noun.NbAna = 0;
  }
  if (!names_year(digits, c, abbreviation)) return false;
  *reading = year_words(canal, digits, c);
  return true;
}
