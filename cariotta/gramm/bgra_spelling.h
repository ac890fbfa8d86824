// The spelling of the grammatical lexicon's keys: ISO 8859-1 words whose
// accented letters are written as the base letter and a mark. Shared by the
// classifier and the lexicon's build step.
#pragma once

#include <cstddef>

// Capacity of a transliterated word: 50 characters that may each become two.
inline constexpr size_t BGRA_KEY_SIZE = 104;

// Writes text transliterated into out (capacity cap, always NUL-ended): each
// of A/a with grave, acute, circumflex and tilde, C/c with cedilla, E/e with
// acute and circumflex, I/i and O/o and U/u with acute, O/o with circumflex
// and tilde, U/u with diaeresis becomes its base letter followed by ` ' ^ ~
// , or " ; every other byte is copied.
void bgra_transliterate(const char* text, char* out, size_t cap);

// Lower-cases in place the ASCII letters and the accented capitals that the
// transliteration knows.
void bgra_lower(char* text);
