// Text preparation of a cut sentence before it is split into words: what
// every apostrophe stands for (an elided word of its own, a glued compound,
// the k of an elided qu), then digits apart from letters, unit letters and
// abbreviations after numbers, thousands separators and decimal points,
// hyphens before numbers, "M." and its double, slashes and abbreviation
// dots. Both passes edit the sentence (with its helper marks) and keep the
// sentence text (without them) in step: 0x05 in the sentence glues its two
// sides, 0x04 in the text is an apostrophe that stays in its token and
// 0x02 counts one more word inside a token.
#pragma once

#include <cstdint>

#include "seilune/file2sp/f2s_context.h"

inline constexpr uint8_t F2S_GLUE = 0x05;
inline constexpr uint8_t F2S_KEPT_APOSTROPHE = 0x04;
inline constexpr uint8_t F2S_MORE_WORD = 0x02;

void PrepareApostrophes(SycProcess* process, F2sContext* context);
void PrepareNumbersAndUnits(SycProcess* process, F2sContext* context);
// Puts a blank between every two characters of s[a..b] and as many 0x02
// into text at *k (which moves past them); the blanks inserted.
int SpreadLetters(SycProcess* process, PStr* s, int a, int b, PStr* text, int* k);
// Whether the text ending at p - 1 is an abbreviation of the table set
// standing after a blank, a line end or the start; *start its first
// position.
bool EndsWithAbbreviation(bool setN, const PStr* s, int p, int* start);
