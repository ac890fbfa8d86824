// The built-in word tables of the word splitting and its fixes (code page
// 437 texts): hyphen compounds and their joined forms, capitalised words
// read as lexicon keys, and words in capitals given their accents back.
#pragma once

struct F2sWordPair {
  const char* first;
  const char* second;
  const char* joined;
};

struct F2sWordReplacement {
  const char* key;
  const char* replacement;
};

// Tables of one table set, ended by a row of null texts.
const F2sWordPair* f2s_compounds(bool setN);
const F2sWordReplacement* f2s_capitalised_words(bool setN);
const F2sWordReplacement* f2s_accented_words();
// The text of a table row found for key, or null.
const char* f2s_replacement(const F2sWordReplacement* table, const char* key);
