// The word readers of the Russian pre-processor (rppr_readers.h): the
// transliteration of Latin words, the copy of Cyrillic words and the two
// word tests. The Cyrillic letters are Windows-1251 bytes.
#include <cstring>
#include <string>

#include "base/bounded.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "global/lib_ucs/ucs_search.h"
#include "volgrin/preproc/rppr_readers.h"
#include "volgrin/preproc/rppr_texts.h"

namespace {

// The Latin consonants after which a "c" is read "k".
constexpr const char* kLatinConsonants = "BCDFGHJKLMNPQRSTVWXZbcdfghjklmnpqrstvwxz";

// The Cyrillic reading of one Latin letter read on its own ("" for a
// character that is not a-z).
const char* single_letter(char c) {
  switch (c) {
    case 'a': return "\xE0";      // a
    case 'b': return "\xE1";      // b
    case 'd': return "\xE4";      // d
    case 'e': return "\xFD";      // e
    case 'f': return "\xF4";      // f
    case 'g': return "\xE3";      // g
    case 'h': return "\xF5";      // kh
    case 'i': return "\xE8";      // i
    case 'j': return "\xE6";      // zh
    case 'k': case 'q': return "\xEA";  // k
    case 'l': return "\xEB";      // l
    case 'm': return "\xEC";      // m
    case 'n': return "\xED";      // n
    case 'o': return "\xEE";      // o
    case 'p': return "\xEF";      // p
    case 'r': return "\xF0";      // r
    case 's': return "\xF1";      // s
    case 't': return "\xF2";      // t
    case 'u': case 'w': return "\xF3";  // u
    case 'v': return "\xE2";      // v
    case 'x': return "\xEA\xF1";  // ks
    case 'y': return "\xE9";      // j
    case 'z': return "\xE7";      // z
    default: return "";
  }
}

// A rule that reads two or three letters at once.
struct LetterGroup {
  const char* latin;
  const char* cyrillic;
};

// Checked in this order at each position (the longer group first).
constexpr LetterGroup kGroups[] = {
    {"sch", "\xF9"},  // shch
    {"ch", "\xF7"},   // ch
    {"ee", "\xE8"},   // i
    {"ea", "\xE8"},   // i
    {"ew", "\xFE"},   // yu
    {"oo", "\xF3"},   // u
    {"ou", "\xF3"},   // u
    {"oi", "\xF3\xE0"},  // ua
    {"sh", "\xF8"},   // sh
    {"ts", "\xF6"},   // ts
    {"th", "\xF2"},   // t
    {"ya", "\xFF"},   // ya
    {"ye", "\xE5"},   // e
    {"yu", "\xFE"},   // yu
};

// The reading of the letters at word + i; *used is the number of letters
// it takes.
const char* read_at(const char* word, size_t i, size_t* used) {
  const char c = word[i];
  const char next = word[i + 1];
  for (const LetterGroup& group : kGroups) {
    const size_t length = std::strlen(group.latin);
    if (std::strncmp(word + i, group.latin, length) == 0) {
      *used = length;
      return group.cyrillic;
    }
  }
  *used = 1;
  if (c == 'y' && next == 'o') {
    // yo is yo, unless oo or ou follows the y, which read u.
    const char after = word[i + 2];
    if (after != 'o' && after != 'u') {
      *used = 2;
      return "\xB8";  // yo
    }
  }
  if (c == 'c') {
    const bool hard = next == '\0' || next == 'a' || next == 'o' || next == 'u' ||
                      std::strchr(kLatinConsonants, next) != nullptr;
    return hard ? "\xEA" : "\xF1";  // k, s
  }
  if (c == 'i' && next == '\0') return "\xE0\xE9";  // aj
  return single_letter(c);
}

}  // namespace

int rppr_latin_to_cyr(char* out, size_t cap, const char* word) {
  std::string cyrillic;
  for (size_t i = 0; word[i] != '\0';) {
    size_t used = 1;
    cyrillic += read_at(word, i, &used);
    i += used;
  }
  cyrillic.push_back(' ');
  UcsReadingOutput(out, cap).put(cyrillic.c_str());
  return 1;
}

int rppr_copy_word(char* out, size_t cap, const char* word) {
  std::string copy(word);
  for (char& c : copy) {
    if (c == '\xDF') c = '\xFF';  // Ya to ya
    if (c == '\xDE') c = '\xFE';  // Yu to yu
  }
  copy.push_back(' ');
  UcsReadingOutput(out, cap).put(copy.c_str());
  return 1;
}

int rppr_read_word(char* out, size_t cap, const char* run) {
  char lower[100];
  kvx::bounded_copy(lower, sizeof lower, run);
  ucs_lower_cp1251(lower);
  char cyrillic[1024] = "";
  rppr_latin_to_cyr(cyrillic, sizeof cyrillic, lower);
  // The transliteration ends in its blank, which the copy adds again.
  const size_t length = std::strlen(cyrillic);
  if (length > 0 && cyrillic[length - 1] == ' ') cyrillic[length - 1] = '\0';
  return rppr_copy_word(out, cap, cyrillic);
}

int rppr_is_foreign(const char* word) {
  if (word[0] == '\0') return 1;
  std::string lower(word);
  ucs_lower_cp1251(lower.data());
  return ucs_contains_any(lower.c_str(), rppr_vowel_runs) ? 1 : 0;
}

int rppr_is_short_word(const char* word) {
  return word[0] != '\0' && ucs_in_list(word, rppr_short_words) ? 1 : 0;
}
