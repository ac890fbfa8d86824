// The Polish word operations of the readers: the spelling test, the plain
// word append and the word reader of the text utilities.
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "vistrel/preproc/pppp_readers.h"
#include "vistrel/preproc/pppp_tables.h"
#include "vistrel/preproc/pppp_texts.h"

bool pppp_should_spell(const char* word) {
  if (ucs_in_list(word, pppp_spell_always)) return true;
  if (ucs_in_list(word, pppp_spell_never)) return false;
  if (ucs_all_consonants(word, pppp_consonants)) return true;
  std::string lower(word);
  ucs_lower_latin2(lower.data());
  return ucs_contains_any(lower.c_str(), pppp_vowel_runs);
}

int pppp_append_word(char* out, size_t cap, const char* word) {
  return UcsReadingOutput(out, cap).put((std::string(word) + " ").c_str()) ? 1 : 0;
}

int pppp_read_word(char* out, size_t cap, const char* word) {
  std::string lower(word);
  ucs_lower_latin2(lower.data());
  return pppp_append_word(out, cap, lower.c_str());
}
