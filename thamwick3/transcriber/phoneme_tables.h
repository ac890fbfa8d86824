// The four phoneme tables of the English transcriber: permitted syllable
// onsets and codas, vowels with their weights and consonants with their
// sonority levels. The transcriber builds a trie over each table's texts
// (a lookup gives the row's place, from 1); the number of a row is read
// through its place.
#pragma once

#include <string_view>

inline constexpr int ONSET_CLUSTER_ROWS = 52;
inline constexpr int CODA_CLUSTER_ROWS = 181;
inline constexpr int VOWEL_WEIGHT_ROWS = 25;
inline constexpr int CONSONANT_SONORITY_ROWS = 24;

// The n-th row's text (from 0), null past the end.
const char* onset_name(int n);
const char* coda_name(int n);
const char* vowel_name(int n);
const char* consonant_name(int n);

// The number of the row at a place (from 1, as a trie lookup gives it), 0
// for a place outside the table: the cluster's length in phonemes, the
// vowel's weight (1 reduced, 2 short, 3 long, 4 diphthong, -1 syllabic
// consonant), the consonant's sonority level (1 to 5).
int onset_length(int place);
int coda_length(int place);
int vowel_weight(int place);
int consonant_sonority(int place);

// The number of the row whose text is text (the first such row), 0 when the
// table has none: the vowel's weight and the consonant's sonority level as
// above, read from an index built once over the rows.
int vowel_weight_of(std::string_view text);
int consonant_sonority_of(std::string_view text);
