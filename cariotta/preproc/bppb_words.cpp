// Brazilian Portuguese words: the gender of a noun after a number, a word
// as it is spoken, and the words that are spelled.
#include <cstring>
#include <iterator>
#include <string>

#include "cariotta/preproc/bppb_genders.h"
#include "cariotta/preproc/bppb_readers.h"
#include "cariotta/preproc/bppb_texts.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"

namespace {

bool ends_with(const std::string& word, const char* end) {
  const size_t n = std::strlen(end);
  return word.size() >= n && word.compare(word.size() - n, n, end) == 0;
}

// What one Windows-1252 character becomes in a spoken word: a blank for
// the apostrophes and hyphens, a letter or two for the accented letters
// Portuguese does not write (each blank is one more word); nullptr to keep the character (A-Z and the
// Portuguese capitals are lower-cased by the caller).
const char* fold_of(unsigned char c) {
  switch (c) {
    case 0x27: case 0x2D: case 0x60: case 0x91: case 0x92: case 0xB4: return " ";
    case 0x8A: case 0x9A: return "s";
    case 0x8C: case 0x9C: return "oe";
    case 0x8E: case 0x9E: return "z";
    case 0xC4: case 0xC5: case 0xE4: case 0xE5: return "\xE1";
    case 0xC6: case 0xE6: return "ae";
    case 0xC8: case 0xCB: case 0xE8: case 0xEB: return "\xE9";
    case 0xCC: case 0xCE: case 0xCF: case 0xEC: case 0xEE: case 0xEF: return "\xED";
    case 0xD0: case 0xF0: return "d";
    case 0xD1: case 0xF1: return "ni";
    case 0xD2: case 0xD6: case 0xF2: case 0xF6: return "\xF3";
    case 0xD9: case 0xDB: case 0xF9: case 0xFB: return "\xFA";
    case 0x9F: case 0xFF: case 0xDD: case 0xFD: return "y";
    case 0xD8: case 0xF8: return "o";
    case 0xDE: case 0xFE: return "p";
    case 0xDF: return "b";
    default: return nullptr;
  }
}

// The accented capitals that Portuguese writes, lower-cased in any place.
bool is_portuguese_capital(unsigned char c) {
  return std::strchr("\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCD\xD3\xD4\xD5\xDA\xDC", c) != nullptr && c != 0;
}

}  // namespace

int bppb_noun_is_feminine(const char* text) {
  const int gender = bppb_lexicon_gender(text);
  return gender >= 0 ? gender : bppb_feminine_by_ending(text);
}

int bppb_feminine_by_ending(const char* text) {
  const std::string word(text);
  for (const auto& ending : bppb_noun_endings) {
    if (ends_with(word, ending[0])) return ending[1][0] == '1' ? 1 : 0;
  }
  if (word.empty()) return 0;
  const char last = word.back();
  return last == 'a' || last == 'm' || last == 'z' ? 1 : 0;
}

int bppb_plain_word(char* out, size_t cap, const char* word) {
  std::string spoken;
  for (const char* p = word; *p != '\0' && *p != ' '; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 'A' && c <= 'Z') {
      spoken += p == word ? *p : static_cast<char>(c + 32);
    } else if (is_portuguese_capital(c)) {
      spoken += static_cast<char>(c + 32);
    } else if (const char* fold = fold_of(c)) {
      spoken += fold;
    } else {
      spoken += *p;
    }
  }
  if (spoken.empty()) return 0;
  spoken += ' ';
  return UcsReadingOutput(out, cap).append(spoken.c_str());
}

int bppb_read_word(char* out, size_t cap, const char* word) { return bppb_plain_word(out, cap, word); }

bool bppb_is_nonword(const char* text) {
  std::string word(text);
  ucs_lower_latin1(word.data());
  if (word == "atb") return true;
  for (const char* run : {"aaa", "eee", "iii", "ooo", "uuu"}) {
    if (word.find(run) != std::string::npos) return true;
  }
  return false;
}
