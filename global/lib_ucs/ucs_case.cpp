/*
 * Replaces text bytes in place, one for one, so a text keeps its length. The lower-casing
 * functions share one loop that stops at the NUL and differ only in the rule they pass to it. Each
 * rule tests the ranges with a fixed offset first and then the scattered capitals. The punctuation
 * folding takes a length instead, so it runs on past any NUL within that length.
 */
#include "global/lib_ucs/ucs_case.h"

namespace {

using Byte = unsigned char;

struct ByteMove {
  Byte from;
  Byte to;
};

bool in_range(Byte b, Byte first, Byte last) { return b >= first && b <= last; }

template <size_t N>
Byte moved(Byte b, const ByteMove (&moves)[N]) {
  for (const ByteMove& m : moves) {
    if (m.from == b) return m.to;
  }
  return b;
}

// Applies lower(b) to every byte of the NUL-terminated text.
template <typename Lower>
void lower_each(char* text, Lower lower) {
  // The cast to an unsigned byte matters where char is signed: 0xC0 would otherwise be negative
  // and miss the ranges above 0x7F.
  for (; *text != '\0'; ++text) *text = static_cast<char>(lower(static_cast<Byte>(*text)));
}

// 0xD7 is left out because it is the multiplication sign in both Latin-1 and Latin-2.
bool latin_capital(Byte b) { return in_range(b, 'A', 'Z') || in_range(b, 0xC0, 0xD6) || in_range(b, 0xD8, 0xDE); }

constexpr ByteMove kLatin1Capitals[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

constexpr ByteMove kCp1251Capitals[] = {
    {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC},
    {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

bool latin2_high_capital(Byte b) {
  return b == 0x8E || b == 0xA1 || b == 0xA3 || b == 0xA5 || b == 0xA6 || in_range(b, 0xA9, 0xAC) || b == 0xAE ||
         b == 0xAF;
}

}  // namespace

void ucs_lower_latin1(char* text) {
  lower_each(text, [](Byte b) { return latin_capital(b) ? Byte(b + 32) : moved(b, kLatin1Capitals); });
}

void ucs_lower_latin2(char* text) {
  lower_each(text, [](Byte b) {
    if (latin_capital(b)) return Byte(b + 32);
    return latin2_high_capital(b) ? Byte(b + 16) : b;
  });
}

void ucs_lower_cp1251(char* text) {
  lower_each(text, [](Byte b) {
    if (in_range(b, 'A', 'Z') || in_range(b, 0xC0, 0xDF)) return Byte(b + 32);
    return moved(b, kCp1251Capitals);
  });
}

void ucs_fold_punct(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const Byte b = static_cast<Byte>(text[i]);
    if (b == 0x27 || b == 0x60 || b == 0x82 || b == 0x91 || b == 0x92 || b == 0xB4 || b == 0xB8) {
      text[i] = '\'';
    } else if (b == '-' || b == '_' || in_range(b, 0x96, 0x98) || b == 0xAD || b == 0xAF) {
      text[i] = '-';
    } else if (b == '.' || b == 0x95 || b == 0xB7) {
      text[i] = '.';
    }
  }
}
