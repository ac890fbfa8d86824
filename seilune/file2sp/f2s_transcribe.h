// Word transcription of the French analysis: one word of the sentence
// into its phonetic string in workText, through the hour reading, the
// numbers, the proper-name, idiom and word lexicons, the roots, prefixes
// and endings, and as the fallback the letter-to-sound rules followed by
// the transformation rules (f2s_phonetic.h).
#pragma once

#include <cstdint>

#include "seilune/file2sp/f2s_context.h"

inline constexpr uint8_t F2S_SPELL_MARK = 0xFE;  // two of them start a word spelled letter by letter

// The record sizes of the word tables of the glofic file.
inline constexpr int F2S_ROOT_RECORD = 22;
inline constexpr int F2S_PREFIX_RECORD = 18;
inline constexpr int F2S_SUFFIX_RECORD = 22;
inline constexpr int F2S_RULE_RECORD = 18;
inline constexpr int F2S_INITIAL_RECORD = 14;
// Condition codes of the letter-to-sound rules above this never apply.
inline constexpr int F2S_RULE_LAST_CONDITION = 21;

// The first letter-to-sound rule of the group of character c (code page
// 437, ç as 0x80): -1 for a character of no group (consumed silently).
int F2sRuleGroup(uint8_t c);

// Table set n's root index: the roots of letter c are the records
// numbered F2S_ROOT_INDEX[c - 'a'] to F2S_ROOT_INDEX[c - 'a' + 1] - 1
// (from 1); a record whose root is longer than 9 fills a slot and never
// matches.
inline constexpr int F2S_ROOT_INDEX[27] = {1,    154,  215,  358,  471,  648,  701,  769,  811,
                                           865,  873,  880,  913,  991,  1013, 1034, 1225, 1237,
                                           1469, 1595, 1684, 1691, 1720, 1720, 1723, 1723, 1733};
inline constexpr uint8_t F2S_ROOT_FILLER = 10;

bool InRange(int x, int lo, int hi);

// The steps of the transcription order; each appends to workText and
// traces with traceP.
int LookupIdiom(SycProcess* process, F2sWord* word, F2sContext* context);
int LookupWordLexicon(SycProcess* process, F2sWord* word, F2sContext* context);
int LookupProperName(SycProcess* process, F2sWord* word, F2sContext* context);
int MatchRoot(SycProcess* process, F2sWord* word, F2sContext* context);
int MatchEnding(SycProcess* process, F2sWord* word, F2sContext* context);
int MatchPrefix(SycProcess* process, F2sWord* word, F2sContext* context);
void ApplyLetterRules(SycProcess* process, F2sWord* word, F2sContext* context);
// 0 an ordinary word, 1 a roman numeral, 2 a number written with digits.
int ClassifyNumeral(int w, F2sContext* context);
// Whether the continuation text of idiom record n (from 1) equals s.
int IdiomTextEquals(const F2sContext* context, int n, const PStr* s);

// The transcription order for word curWord (workText empty, stemStart 1):
// the result in workText; returns the word's number class (0, 1, 2).
// xsc, when not null, is the pre-processor's transcription of the word.
int F2sTranscribeWord(SycProcess* process, F2sContext* context, const char* xsc);

// Appends the names of the digits of text, one by one (numbers too long
// to be read in groups).
void F2sReadDigits(SycProcess* process, const PStr* text, F2sContext* context);
