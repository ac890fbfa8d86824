// The spelling of the grammatical lexicon's keys.
#include "cariotta/gramm/bgra_spelling.h"

#include <cstring>

namespace {

// The accented letters (ISO 8859-1) and the mark each is written with.
struct Accent {
  unsigned char letter;
  char base;
  char mark;
};
constexpr Accent kAccents[] = {
    {0xC0, 'A', '`'},  {0xC1, 'A', '\''}, {0xC2, 'A', '^'}, {0xC3, 'A', '~'}, {0xC7, 'C', ','},
    {0xC9, 'E', '\''}, {0xCA, 'E', '^'},  {0xCD, 'I', '\''}, {0xD3, 'O', '\''}, {0xD4, 'O', '^'},
    {0xD5, 'O', '~'},  {0xDA, 'U', '\''}, {0xDC, 'U', '"'},
    {0xE0, 'a', '`'},  {0xE1, 'a', '\''}, {0xE2, 'a', '^'}, {0xE3, 'a', '~'}, {0xE7, 'c', ','},
    {0xE9, 'e', '\''}, {0xEA, 'e', '^'},  {0xED, 'i', '\''}, {0xF3, 'o', '\''}, {0xF4, 'o', '^'},
    {0xF5, 'o', '~'},  {0xFA, 'u', '\''}, {0xFC, 'u', '"'},
};

// Returns null for a byte the table does not hold. Callers must cast to unsigned char first: where
// char is signed, 0xE3 would arrive negative and match nothing.
const Accent* accent_of(unsigned char c) {
  for (const Accent& a : kAccents) {
    if (a.letter == c) return &a;
  }
  return nullptr;
}

}  // namespace

void bgra_transliterate(const char* text, char* out, size_t cap) {
  // With no capacity there is no room even for the NUL, so out is left untouched.
  if (cap == 0) return;
  size_t n = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const Accent* a = accent_of(static_cast<unsigned char>(*p));
    const size_t need = a != nullptr ? 2 : 1;
    // Keeps one byte for the NUL and never splits a letter from its mark: with cap 3 and n 1, an
    // accented letter gives 1 + 2 >= 3 and the copy stops there, silently shortened.
    if (n + need >= cap) break;
    if (a != nullptr) {
      out[n++] = a->base;
      out[n++] = a->mark;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
}

void bgra_lower(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Both ranges lie 32 below their small letters: 0x41 becomes 0x61, 0xC3 becomes 0xE3.
    if (c >= 'A' && c <= 'Z') {
      *p = static_cast<char>(c + 32);
    } else if (c >= 0xC0 && c < 0xE0 && accent_of(c) != nullptr) {
      *p = static_cast<char>(c + 32);
    }
  }
}
