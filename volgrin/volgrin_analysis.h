// Word analysis of the Russian module: the lexicon lookup of one word (a
// cut into stem and ending, the ending table f1.dat with its class index,
// the stem dictionary d.dat with its block index), the analyses built from
// the stems' paradigms, the choice of one analysis per word with its
// stress and yo written into the word, and the small accessors the other
// stages use. The searches read the engine instance's shared blocks in
// place and never write them; every offset, length and count read from
// them is checked against its block. Text is code page 866.
#pragma once

#include <initializer_list>

#include "volgrin/volgrin.h"

// The lookup (volgrin_lookup.cpp). The analyses of `word` (at most 99
// characters) into WordInfo[CurWord]; 1 when the word is known.
int volgrin_lookup(Canal* canal, const char* word);
// 1 when the ending (n characters) stands in the ending table; EndInfo
// then holds its data.
int volgrin_find_ending(Canal* canal, const char* ending, int n);
// Fills the candidate lists for stem; 1 when one was found.
int volgrin_find_stem(Canal* canal, const char* stem);
// Dictionary text against a stem, yo in the text read as e: 0 before, 1
// equal, 2 after.
int volgrin_compare_yo(const char* text, const char* stem);
// Removes the analyses of the current word that its manual stress
// contradicts.
void volgrin_stress_filter(Canal* canal);
// Lower-cases the Cyrillic capitals in place; 1 when one changed.
int volgrin_lower(char* text);
// Copies text into out (size bytes) lower-cased.
void volgrin_lower_copy(char* out, const char* text, size_t size);

// The analyses (volgrin_analysis.cpp). Adds the analyses of the current
// cut (Stem, Ending of n characters, EndInfo, the candidates).
void volgrin_build_analyses(Canal* canal, int n);
// The alternative of a paradigm entry (counted) equal to the ending: out
// (counted, 41 bytes at least) receives it with its "<", "#" for the empty
// ending, or stays empty.
void volgrin_match_entry(uint8_t* out, const uint8_t* entry, const char* ending);
// Appends one analysis of a matched alternative (counted).
void volgrin_add_analysis(Canal* canal, const uint8_t* matched, int type, int line, int stress, int stress2, int entry,
                          int cls, int candidate);

// The choice (volgrin_choose.cpp): scores, context choice, transfer
// lists, the stress marks and yo written into the words.
void volgrin_choose(Canal* canal);
// 1 when the word has analyses that differ in YoPos, Stress1 or Stress2.
int volgrin_is_ambiguous(const Canal* canal, int word);
// 1 when the transfer lists replaced the current word (and perhaps the
// next; CurWord then moves to it).
int volgrin_transfer(Canal* canal);
// The middle-vowel stress of an unknown word.
void volgrin_unknown_stress(Canal* canal, int word);
// 1 when value is one of the list.
int volgrin_in_list(int value, std::initializer_list<int> list);

// The words for numbers (null when the table is missing or the place lies
// outside it).
const char* volgrin_digit1(const Canal* canal, char digit, int form, int place);
const char* volgrin_digit4(const Canal* canal, int row, int form);
const char* volgrin_digit2(const Canal* canal, char digit, int form);
const char* volgrin_digit3(const Canal* canal, char digit, int form);

// Context scoring (volgrin_score.cpp): adds to the Score of every
// analysis of the word (CurWord) the points its neighbours give.
void volgrin_score_word(Canal* canal, int word);
// The counted code lists (keys first_key to first_key + keys - 1): the
// list of key holds form.
bool volgrin_code_list_holds(const std::vector<uint8_t>& table, int first_key, int keys, int key, int form);
bool volgrin_tab1a(const Canal* canal, int key, int form);
bool volgrin_tab20a(const Canal* canal, int key, int form);
bool volgrin_tab82a(const Canal* canal, int key, int form);

// Helpers shared by the analysis units.
bool volgrin_is_vowel(uint8_t c);
// The word (1 to WordCount) as a string.
char* volgrin_word(Canal* canal, int word);
const char* volgrin_word(const Canal* canal, int word);
