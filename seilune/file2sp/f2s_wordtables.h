// The built-in word tables of the word splitting and its fixes (code page
// 437 texts): hyphen compounds and their joined forms, capitalised words
// read as lexicon keys, words in capitals given their accents back, and
// the words of units after numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct F2sWordPair {
  const char* first;
  const char* second;
  const char* joined;
};

struct F2sWordReplacement {
  const char* key;
  const char* replacement;
};

struct F2sUnit {
  const char* abbreviation;
  const char* word;
  const char* wordN;  // table set n's word where it differs
};

// The word of a unit letter glued to a number (compared in capitals), of
// one after a number and a blank; null for another letter.
const char* f2s_glued_unit(uint8_t letter);
const char* f2s_spaced_unit(uint8_t letter);
// The unit abbreviations after a number and a blank, the first that
// stands there wins; ended by a row of null texts.
const F2sUnit* f2s_units();
// Every lexicon key the text passes of a table set write.
std::vector<std::string> f2s_text_keys(bool setN);

// Tables of one table set, ended by a row of null texts.
const F2sWordPair* f2s_compounds(bool setN);
const F2sWordReplacement* f2s_capitalised_words(bool setN);
const F2sWordReplacement* f2s_accented_words();
// The text of a table row found for key, or null.
const char* f2s_replacement(const F2sWordReplacement* table, const char* key);
