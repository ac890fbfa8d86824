// Brazilian Portuguese readings of roman numerals by the words around them:
// after a name (Pedro II, Elizabeth II), after a noun they number (século
// V) and before a noun (a II Guerra Mundial).
#include <cstring>
#include <string>

#include "cariotta/preproc/bppb_readers.h"
#include "cariotta/preproc/bppb_texts.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_search.h"

namespace {

std::string lower(const char* text) {
  std::string word(text);
  ucs_lower_latin1(word.data());
  return word;
}

// A word of the list, or its plural in -s.
bool listed(const std::string& word, const char* const* list) {
  if (word.empty()) return false;
  if (ucs_in_list(word.c_str(), list)) return true;
  return word.back() == 's' && word.size() > 1 && ucs_in_list(word.substr(0, word.size() - 1).c_str(), list);
}

}  // namespace

int bppb_name_is_feminine(const char* name) {
  const std::string word = lower(name);
  if (listed(word, bppb_feminine_names)) return 1;
  return !word.empty() && word.back() == 'a' ? 1 : 0;
}

bool bppb_is_numbered_noun(const char* word) { return listed(lower(word), bppb_numbered_nouns); }

bool bppb_is_ordinal_noun(const char* word) { return listed(lower(word), bppb_ordinal_nouns); }

bool bppb_is_degree_noun(const char* word) { return listed(lower(word), bppb_degree_nouns); }

bool bppb_is_month_name(const char* word) {
  const std::string name = lower(word) + " ";
  for (const char* month : bppb_months) {
    if (name == month) return true;
  }
  return false;
}

int bppb_read_roman_value(char* out, size_t cap, int value, int feminine) {
  constexpr int kLastOrdinal = 10;  // Pedro II segundo, Luís XIV catorze
  const std::string digits = std::to_string(value);
  if (value > kLastOrdinal) return bppb_read_cardinal(out, cap, digits.c_str(), feminine, 0);
  return bppb_read_ordinal(out, cap, digits.c_str(), feminine);
}
