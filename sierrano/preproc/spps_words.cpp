// Spanish words: the gender of a noun after a number, a word folded to the
// letters Spanish speaks, and the words that are spelled.
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

int gender_unless(const std::string& word, const char* const* exceptions, int usual, int exceptional) {
  return spps_listed(word, exceptions) ? exceptional : usual;
}

// What one Windows-1252 character becomes in a folded word: a blank for
// the apostrophes and dashes, the Spanish letter for an accented one, two
// letters for a ligature; nullptr to keep the character.
const char* fold_of(unsigned char c) {
  switch (c) {
    case 0x27: case 0x2D: case 0x60: case 0x91: case 0x92: case 0xB4: return " ";
    case 0x8A: case 0x9A: case 0xC7: case 0xE7: return "s";
    case 0x8C: case 0x9C: return "oe";
    case 0x8E: case 0x9E: return "z";
    case 0x9F: case 0xDD: case 0xFD: case 0xFF: return "y";
    case 0xC6: case 0xE6: return "ae";
    case 0xD0: case 0xF0: return "d";
    case 0xD1: case 0xF1: return "\xF1";
    case 0xD8: case 0xF8: return "o";
    case 0xDE: case 0xFE: return "p";
    case 0xDF: return "b";
    default: break;
  }
  if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5)) return "\xE1";
  if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB)) return "\xE9";
  if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF)) return "\xED";
  if ((c >= 0xD2 && c <= 0xD6) || (c >= 0xF2 && c <= 0xF6)) return "\xF3";
  if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC)) return "\xFA";
  return nullptr;
}

}  // namespace

int spps_noun_gender(const char* text) {
  std::string word(text);
  ucs_lower_latin1(word.data());
  if (spps_listed(word, spps_not_nouns)) return SPPS_NEUTRAL;
  if (spps_listed_noun(word, spps_feminine_nouns)) return SPPS_FEMININE;
  if (spps_listed_noun(word, spps_masculine_nouns)) return SPPS_MASCULINE;
  if (spps_ends_with(word, "s")) {
    if (word.size() == 1) return SPPS_FEMININE;
    if (spps_ends_with(word, "is")) return word == spps_gender_words[SPPS_CUTIS] ? SPPS_MASCULINE : SPPS_FEMININE;
    word.pop_back();
    if (spps_ends_with(word, "e")) word.pop_back();
  }
  if (word.empty()) return SPPS_NEUTRAL;
  switch (word.back()) {
    case 'a': return gender_unless(word, spps_masculine_a, SPPS_FEMININE, SPPS_MASCULINE);
    case 'd': return gender_unless(word, spps_masculine_d, SPPS_FEMININE, SPPS_MASCULINE);
    case 'z': return gender_unless(word, spps_masculine_z, SPPS_FEMININE, SPPS_MASCULINE);
    case 'n':
      if (!spps_ends_with(word, "ion") && !spps_ends_with(word, "i\xF3n")) return SPPS_NEUTRAL;
      return gender_unless(word, spps_masculine_ion, SPPS_FEMININE, SPPS_MASCULINE);
    case 'o': return gender_unless(word, spps_feminine_o, SPPS_MASCULINE, SPPS_FEMININE);
    case 'l': return gender_unless(word, spps_feminine_l, SPPS_MASCULINE, SPPS_FEMININE);
    case 'r':
      if (!spps_ends_with(word, "or")) return SPPS_NEUTRAL;
      return word == spps_gender_words[SPPS_FLOR] ? SPPS_FEMININE : SPPS_MASCULINE;
    case 'i': return gender_unless(word, spps_feminine_i, SPPS_MASCULINE, SPPS_FEMININE);
    case 'u': return word == spps_gender_words[SPPS_TRIBU] ? SPPS_FEMININE : SPPS_MASCULINE;
    default: return SPPS_NEUTRAL;
  }
}

int spps_fold_word(char* out, size_t cap, const char* word) {
  std::string folded;
  int separators = 0;
  for (const char* p = word; *p != '\0'; ++p) {
    const char* fold = fold_of(static_cast<unsigned char>(*p));
    if (fold == nullptr) {
      folded += *p;
      continue;
    }
    if (fold[0] == ' ') ++separators;
    folded += fold;
  }
  folded += ' ';
  return UcsReadingOutput(out, cap).put(folded.c_str()) ? 1 + separators : 0;
}

int spps_read_word(char* out, size_t cap, const char* word) { return spps_fold_word(out, cap, word); }

bool spps_is_vowel_run(const char* text) {
  if (std::strcmp(text, "ATB") == 0) return true;
  std::string word(text);
  ucs_lower_latin1(word.data());
  for (const char* run : {"aaa", "eee", "iii", "ooo", "uuu"}) {
    if (word.find(run) != std::string::npos) return true;
  }
  return false;
}

bool spps_ends_with(const std::string& word, const char* end) {
  const size_t n = std::strlen(end);
  return word.size() >= n && word.compare(word.size() - n, n, end) == 0;
}

bool spps_listed(const std::string& word, const char* const* list) {
  return !word.empty() && ucs_in_list(word.c_str(), list);
}

bool spps_listed_noun(const std::string& word, const char* const* list) {
  if (spps_listed(word, list)) return true;
  if (!spps_ends_with(word, "s")) return false;
  const std::string singular = word.substr(0, word.size() - 1);
  if (spps_listed(singular, list)) return true;
  return spps_ends_with(singular, "e") && spps_listed(singular.substr(0, singular.size() - 1), list);
}
