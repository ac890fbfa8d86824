// The stress code of a syllabified word.
#include <cstring>

#include "arnello/prosodia/syll_prosody.h"

namespace {

// A content word: a tag C alone or CW, CN, CV.
bool is_content(const char* tag) {
  return tag != nullptr && tag[0] == 'C' && (tag[1] == '\0' || std::strchr("WNV", tag[1]) != nullptr);
}

// Where the stress falls (position 0) and how its syllable ends (position
// 1), by one walk over "p 'a . d r e ": syllable marks count from the
// stress mark on. Every look ahead stays inside the string.
void stress_place(const char* s, char* code) {
  const size_t n = std::strlen(s);
  int count = 0;
  bool stressed = false;
  size_t i = 0;
  while (i < n) {
    if (s[i] == '\'') {
      stressed = true;
      ++count;
      // s[i+1] the vowel, s[i+2] its blank, s[i+3] a syllable mark (open
      // syllable) or the consonant that closes it.
      if (i + 3 >= n) {
        ++i;
        continue;
      }
      if (s[i + 3] == '.') {
        ++count;
        i += 4;
        continue;
      }
      if (i + 5 >= n) {
        i += 4;
        continue;
      }
      const char coda = s[i + 3];
      size_t at = i + 5;
      if (s[at] == '.') ++count;
      if (at + 2 < n) at += 2;  // the first letter of the next syllable
      code[1] = s[at] == coda ? '2' : '1';
      i = at + 1;
      continue;
    }
    if (s[i] == '.' && stressed) ++count;
    ++i;
  }
  code[0] = static_cast<char>('0' + (count > 9 ? 9 : count));
}

// What follows the word (position 2).
char context_digit(const char* tag, const char* next_tag) {
  if (next_tag == nullptr || next_tag[0] == '\0') return '3';
  char digit = '0';
  if (is_content(tag) && !is_content(next_tag)) digit = '1';
  if (std::strchr(",:()'`\"", next_tag[0]) != nullptr) digit = '2';
  if (std::strchr(".;", next_tag[0]) != nullptr) digit = '3';
  if (next_tag[0] == '?') digit = '4';
  return digit;
}

}  // namespace

char* syll_word_code(const char* syllabified, const char* tag, const char* next_tag, char* code) {
  if (syllabified == nullptr) return nullptr;
  std::memcpy(code, "000", 4);
  stress_place(syllabified, code);
  code[2] = context_digit(tag, next_tag);
  return code;
}
