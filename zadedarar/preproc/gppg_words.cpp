// German words as they are spoken, and the spelling test of the word
// scanner.
#include <algorithm>
#include <string>
#include <string_view>

#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_search.h"
#include "zadedarar/preproc/gppg.h"
#include "zadedarar/preproc/gppg_internal.h"
#include "zadedarar/preproc/gppg_readers.h"
#include "zadedarar/preproc/gppg_texts.h"

namespace {

// What a character of a word becomes: its German letter (one or two
// characters), a word break (a blank), or itself (null). The capitals A to
// Z after the first character are lower-cased by the caller.
const char* folded(unsigned char c) {
  switch (c) {
    case 0x27: case 0x2D: case 0x60: case 0x91: case 0x92: case 0xB4:
      return " ";
    case 0x8A: case 0x9A: case 0xC7: case 0xE7:  // Š š Ç ç
      return "s";
    case 0x8C: case 0x9C:  // Œ œ
      return "\xF6" "e";
    case 0x8E: case 0x9E:  // Ž ž
      return "z";
    case 0x9F: case 0xD9: case 0xDA: case 0xDB: case 0xDC:  // Ÿ Ù Ú Û Ü
    case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFF:  // ù ú û ü ÿ
      return "\xFC";
    case 0xC0: case 0xC1: case 0xC2: case 0xC3: case 0xE0: case 0xE1: case 0xE2: case 0xE3:
      return "a";
    case 0xC4:  // Ä
      return "\xE4";
    case 0xD6:  // Ö
      return "\xF6";
    case 0xC5: case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD8:  // Å Ò Ó Ô Õ Ø
    case 0xE5: case 0xF2: case 0xF3: case 0xF4: case 0xF5: case 0xF8:  // å ò ó ô õ ø
      return "o";
    case 0xC6: case 0xE6:  // Æ æ
      return "\xE4" "e";
    case 0xC8: case 0xC9: case 0xCB: case 0xE8: case 0xE9: case 0xEB:  // È É Ë è é ë
      return "\xE9";
    case 0xCA: case 0xEA:  // Ê ê
      return "\xE4";
    case 0xCC: case 0xCD: case 0xCE: case 0xCF: case 0xEC: case 0xED: case 0xEE: case 0xEF:
      return "i";
    case 0xD0: case 0xF0:  // Ð ð
      return "d";
    case 0xD1: case 0xF1:  // Ñ ñ
      return "n";
    case 0xDD: case 0xFD:  // Ý ý
      return "y";
    case 0xDE: case 0xFE:  // Þ þ
      return "p";
    default:
      return nullptr;
  }
}

}  // namespace

namespace gppg {

void normalised(std::string& s, std::string_view word) {
  std::string t;
  t.reserve(word.size() + 4);
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (const char* f = folded(static_cast<unsigned char>(c))) {
      t += f;
    } else if (i > 0 && c >= 'A' && c <= 'Z') {
      t += static_cast<char>(c - 'A' + 'a');
    } else {
      t += c;
    }
  }
  // Each piece between word breaks is a word.
  for (size_t at = 0; at < t.size();) {
    const size_t end = std::min(t.find(' ', at), t.size());
    if (end > at) add(s, std::string_view(t).substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace gppg

int gppg_normalise_word(char* out, size_t cap, const char* word) {
  std::string s;
  gppg::normalised(s, word);
  return gppg::emit(out, cap, s);
}

int gppg_read_word(char* out, size_t cap, const char* word) { return gppg_normalise_word(out, cap, word); }

bool gppg_is_spelled_word(const char* word) {
  if (ucs_in_list(word, gppg_spelled_words)) return true;
  std::string lower(word);
  ucs_lower_latin1(lower.data());
  return ucs_contains_any(lower.c_str(), gppg_spelled_runs);
}
