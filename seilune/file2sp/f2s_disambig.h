// The disambiguation of the words' categories: a word whose category is
// an ambiguity class (209 and above) takes one of its readings, category
// and pronunciation, by the first rule of its class whose semantic test
// (words of a semantic field in this sentence and the two before) and
// context test (the neighbours' categories) hold. The alternatives of an
// ambiguous word's phonetic string follow its common part and a "-", each
// ended by ";".
#pragma once

#include <cstdint>

#include "seilune/file2sp/f2s_context.h"

inline constexpr int F2S_SEMFIELD_RECORD = 12;
inline constexpr int F2S_FIRST_CLASS = 209;
// Entries of the rule index: the classes 209 .. 209 + count - 1 of each
// table set (the index's last entry ends the last class).
inline constexpr int F2S_CLASSES_A = 47;
inline constexpr int F2S_CLASSES_N = 156;
inline constexpr int F2S_FIELDS_A = 34;
inline constexpr int F2S_FIELDS_N = 44;
inline constexpr int F2S_SEM_ALWAYS = 255;

// The built-in rule index of a table set ('a' or 'n'): entry k is the
// number (from 1) of the first rule of class 209 + k; *count receives the
// number of entries (0 where a table set has no more).
const int* f2s_rule_index(char set, int* count);
// The built-in semantic field index: entry f - 1 is the number (from 1) of
// the first record of field f; *count receives the number of fields (the
// entry after the last ends it).
const int* f2s_field_index(char set, int* count);
// The rules of class c (first and last, from 1) in a rule file of ruleCount
// rules; false when the class has none.
bool f2s_class_rules(char set, int c, int ruleCount, int* first, int* last);

void DisambiguationPass(SycProcess* process, int pass, F2sContext* context);
bool SemanticTest(SycProcess* process, const uint8_t* rule, F2sContext* context);
int SemanticFieldScore(SycProcess* process, int field, bool windowed, F2sContext* context);
bool ContextTest(SycProcess* process, const uint8_t* rule, int number, F2sContext* context);
// Keeps the common part of an ambiguous phonetic string and its
// alternative n (from 1); alternatives is 3 or 4 (the table set's).
void SelectAlternative(SycProcess* process, PStr* lex, int n, int alternatives);
void DropAlternatives(F2sContext* context);
void FinalCategoryCorrections(F2sContext* context);
