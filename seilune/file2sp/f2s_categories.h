// The linguistic analysis of the words' categories: the categories the
// lexicons left open (0, or a two-way class 110-208 with table set a; a
// member of condition set 287 with table set n) settled by word-specific
// rules, the data's analysis rules swept until nothing changes, a default
// class table, then neighbour rules on pairs and triples of categories.
// Each table set has its own variant (LinguisticAnalysisA / N).
#pragma once

#include <vector>

#include "seilune/file2sp/f2s_context.h"

// Record layout of an analysis rule: eight condition sets (c0..c3 the
// words 4..1 places to the left, c4 the word itself, c5..c7 the words 1..3
// places to the right; 999 ends a side) and the new category in byte 16.
inline constexpr int F2S_ANALYSIS_RECORD = 18;
inline constexpr int F2S_ANALYSIS_END = 999;

// The first analysis rule that matches word w sets its category; false
// when none does.
bool ApplyAnalysisRules(SycProcess* process, int w, F2sContext* context);
void LinguisticAnalysisA(SycProcess* process, F2sContext* context);
void LinguisticAnalysisN(SycProcess* process, F2sContext* context);
// The short grammatical tag of a category as a length-prefixed string in
// out (at least 3 bytes); out is left unchanged for a category without one.
void CategoryTag(int category, PStr* out);

// Word helpers shared with the disambiguation.
// The category of word w, -1 outside the sentence.
int f2s_category_of(const F2sContext* context, int w);
// Word w's text equals the zero-ended text (false outside the sentence).
bool f2s_text_is(const F2sContext* context, int w, const char* text);
// Word w's phonetic string equals the bytes (false outside the sentence).
bool f2s_lex_is(const F2sContext* context, int w, const char* bytes);
// Word w's phonetic string as a zero-ended text (F2S_PSTR_SIZE bytes;
// empty when it has none).
void f2s_lex_text(const F2sContext* context, int w, char* out);
// Replaces word w's phonetic string by the zero-ended bytes.
void f2s_set_lex(F2sContext* context, int w, const char* bytes);
// Sets the last phoneme of word w's phonetic string.
void f2s_set_last_phoneme(F2sContext* context, int w, uint8_t phoneme);
// Category membership of condition set c without its flag tests.
bool f2s_in_condition_set(const F2sContext* context, int category, int c);

// The condition sets the analysis and the disambiguation test by number
// in table set 'a' or 'n' (the table files must give each a row).
std::vector<int> f2s_tested_condition_sets(char set);
