// The genders of the nouns of the grammatical lexicon, for the number
// before a noun: the table is written at build time from the lexicon's
// source (cariotta/gramm/data/lexico.csv) by bgra_lexbuild --genders.
#pragma once

#include <cstddef>

// A noun (ISO 8859-1, lower case) and whether it is feminine: 1 for a noun
// that is feminine only, 0 for a masculine one or one of either gender.
struct BppbNounGender {
  const char* word;
  int feminine;
};

// The nouns, sorted by strcmp of their words.
extern const BppbNounGender bppb_noun_genders[];
extern const size_t bppb_noun_gender_count;

// The gender the lexicon gives a noun, written as it stands (any case, in
// the singular or the plural): 1 feminine, 0 masculine, -1 when the noun
// is not in the lexicon.
int bppb_lexicon_gender(const char* word);
