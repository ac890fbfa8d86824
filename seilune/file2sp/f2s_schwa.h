// The sentence's phonetic string and its optional schwas: phoneText is
// built from the words' phonetic strings group by group ("#" between
// breath groups, a blank between words), every optional schwa ({B0}) is
// pronounced ({AF}) or dropped by the schwa rules, then voicing is
// assimilated, a question word's "?" is marked, the group separators
// become the groups' values and the pronounced schwas get their quality.
#pragma once

#include <cstdint>

#include "seilune/file2sp/f2s_context.h"

// Pattern symbols of the schwa rules' contexts (any other byte stands for
// itself): a blank, a blank or "#", a phoneme of sets 21 (C), 4 (N),
// 22 (W), 0 (V: not an i glued to the next word), and "}" for the three
// characters i, a glue mark (set 23) and "#".
inline constexpr uint8_t F2S_SCHWA_BLANK = ' ';
inline constexpr uint8_t F2S_SCHWA_BOUNDARY = 0x01;
inline constexpr uint8_t F2S_SCHWA_CONSONANT = 'C';
inline constexpr uint8_t F2S_SCHWA_PLOSIVE = 'N';
inline constexpr uint8_t F2S_SCHWA_LIQUID = 'W';
inline constexpr uint8_t F2S_SCHWA_VOWEL = 'V';
inline constexpr uint8_t F2S_SCHWA_GLUED_I = '}';

// Whether the zero-ended pattern matches phoneText left of position
// (side 0, its last symbol at position - 1) or right of it (side 1, its
// first symbol at position + 1). An empty pattern always matches.
bool MatchSchwaContext(const char* pattern, int position, int side, const F2sContext* context);

void ApplySchwaRules(SycProcess* process, F2sContext* context);
void FinishPhoneText(SycProcess* process, F2sContext* context);
void AdjustSchwaQuality(PStr* text, const F2sContext* context);
