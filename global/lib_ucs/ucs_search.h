// Searches in string tables and character-set tests.
//
// Tables are arrays of string pointers sorted by byte value and ended by an
// empty string; counts are in pointers and include the terminating entry.
#pragma once

// True when text equals an entry before the terminator; the empty text
// matches the terminator.
bool ucs_in_list(const char* text, const char* const* list);
// True when text contains one of the entries before the terminator.
bool ucs_contains_any(const char* text, const char* const* list);

// Binary search of key among the first count - 1 entries.
bool ucs_bsearch(const char* key, const char* const* table, int count);
// table holds (key, value) pairs; returns the value of key's pair, or null.
const char* ucs_bsearch_pair(const char* key, const char* const* table, int count);
// Tables of triples (quadruples) searched by their first element; return the
// index of the matching entry, or -1.
int ucs_bsearch_triple(const char* key, const char* const* table, int count);
int ucs_bsearch_quad(const char* key, const char* const* table, int count);

// 1 when text holds no character of set1, else 2 when it holds none of set2,
// else 0.
int ucs_lacks_chars(const char* text, const char* set1, const char* set2);

// True when every character of the text is in the set the caller passes
// (consonants, vowels, upper-case or lower-case letters); true for "".
bool ucs_all_consonants(const char* text, const char* set);
bool ucs_all_vowels(const char* text, const char* set);
bool ucs_all_upper(const char* text, const char* set);
bool ucs_all_lower(const char* text, const char* set);
