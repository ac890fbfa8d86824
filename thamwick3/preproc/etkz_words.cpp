// English words as the pre-processor writes them: inner capitals lowered
// and accented letters folded, the test for words that are spelled, and the
// case class of a word.
#include <cstring>
#include <string>

#include "global/lib_ucs/ucs_charsets.h"
#include "global/lib_ucs/ucs_search.h"
#include "global/lib_ucs/ucs_token.h"
#include "thamwick3/preproc/etkz_output.h"
#include "thamwick3/preproc/etkz_readers.h"

namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The ASCII form of a Windows-1252 character of a word: apostrophe-like
// marks become the apostrophe, accented letters their plain letters
// (ligatures two letters); nullptr keeps the character.
const char* folded(unsigned char c) {
  switch (c) {
    case 0x60: case 0x91: case 0x92: case 0xB4: return "'";
    case 0x8A: case 0x9A: case 0xC7: case 0xE7: return "s";
    case 0x8C: case 0x9C: return "oe";
    case 0x8E: case 0x9E: return "z";
    case 0x9F: case 0xDD: case 0xFD: case 0xFF: return "y";
    case 0xC6: case 0xE6: return "ae";
    case 0xD0: case 0xF0: return "d";
    case 0xD1: case 0xF1: return "ni";
    case 0xDE: case 0xFE: return "p";
    case 0xDF: return "b";
    default: break;
  }
  if ((c >= 0xC0 && c <= 0xC5) || (c >= 0xE0 && c <= 0xE5)) return "a";
  if ((c >= 0xC8 && c <= 0xCB) || (c >= 0xE8 && c <= 0xEB)) return "e";
  if ((c >= 0xCC && c <= 0xCF) || (c >= 0xEC && c <= 0xEF)) return "i";
  if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8 || (c >= 0xF2 && c <= 0xF6) || c == 0xF8) return "o";
  if ((c >= 0xD9 && c <= 0xDC) || (c >= 0xF9 && c <= 0xFC)) return "u";
  return nullptr;
}

// The word without dashes, apostrophes and blanks.
std::string letters_only(const char* word) {
  std::string text;
  for (const char* p = word; *p != '\0'; ++p) {
    if (*p != '-' && *p != '\'' && !ucs_is_blank(*p)) text += *p;
  }
  return text;
}

}  // namespace

int etkz_append_word(char* out, size_t cap, const char* word) {
  std::string text;
  for (size_t i = 0; word[i] != '\0'; ++i) {
    const char c = word[i];
    if (i == 0 && is_ascii_letter(c)) {
      text += c;
    } else if (c >= 'A' && c <= 'Z') {
      text += static_cast<char>(c - 'A' + 'a');
    } else if (const char* plain = folded(static_cast<unsigned char>(c))) {
      text += plain;
    } else {
      text += c;
    }
  }
  text += ' ';
  EtkzOut o(out, cap);
  o.put(text.c_str());
  return 1;
}

bool etkz_needs_spelling(const char* word) {
  // Initialisms said letter by letter although they have a vowel.
  static const char* const kSpelled[] = {"ATB", "ETI",  "UN",  "UK",  "EU",   "USA",  "NYC", "UAE",
                                         "CIA", "IOU",  "ICU", "IMF", "OECD", "NYPD", "IRS", ""};
  if (ucs_in_list(word, kSpelled)) return true;
  // A run of three equal vowels, capitals counted as small letters (no
  // other Windows-1252 letter lowers to an ASCII vowel).
  for (const char* p = word; p[0] != '\0' && p[1] != '\0' && p[2] != '\0'; ++p) {
    const char vowel = ascii_lower(p[0]);
    if (std::strchr("aeiou", vowel) != nullptr && ascii_lower(p[1]) == vowel && ascii_lower(p[2]) == vowel) return true;
  }
  return false;
}

int etkz_word_case(const char* word) {
  const std::string text = letters_only(word);
  if (text.empty()) return 0;
  if (ucs_all_upper(text.c_str(), ucs_charsets[UCS_UPPER])) return 1;
  if (ucs_all_lower(text.c_str(), ucs_charsets[UCS_LOWER])) return 2;
  if (ucs_in_set(text[0], ucs_charsets[UCS_UPPER]) && ucs_all_lower(text.c_str() + 1, ucs_charsets[UCS_LOWER])) return 3;
  return 0;
}

std::vector<std::string> etkz_split_blanks(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    while (at < text.size() && ucs_is_blank(text[at])) ++at;
    size_t end = at;
    while (end < text.size() && !ucs_is_blank(text[end])) ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}
