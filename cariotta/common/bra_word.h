// The word record that travels through the phrase lists of the Brazilian
// Portuguese modules (bgra, bfon, bpsd).
#pragma once

#include "cariotta/common/ptr_array.h"

inline constexpr int BRA_WORD_TEXT_SIZE = 51;  // 50 characters and the NUL

// Stress positions, counted from the end of the word.
inline constexpr int BRA_STRESS_LAST = 0;
inline constexpr int BRA_STRESS_UNKNOWN = 3;
// The class of a word not classified yet (no category bit).
inline constexpr int BRA_CLASS_NONE = 13;

struct bra_word {
  char* text;           // malloc'd, BRA_WORD_TEXT_SIZE bytes, or null
  ptr_array phonemes;   // phoneme token strings
  ptr_array syllables;  // ptr_arrays of phoneme token strings, first syllable first
  int stress;           // stressed syllable from the end: 0 last ... 3 not determined
  int klass;            // grammatical class 0..13
  void* extra;          // block a later module attaches, or null
};

// An empty record: no text, empty arrays, stress 0, class 13, no extra.
void bra_word_init(bra_word* w);
// Frees what the record owns (text, tokens, syllables, extra), not the
// record itself.
void bra_word_release(bra_word* w);

// A new malloc'd record holding at most 50 characters of text.
bra_word* bra_word_new(const char* text);

// Releases every word of a phrase list and clears the list.
void bra_phrase_free(ptr_array* words);
