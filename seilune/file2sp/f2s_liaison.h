// Liaison and the endings of numerals between neighbouring words of a
// breath group: a liaison consonant (Z T N P R G) put in front of the next
// word's phonetic string by the first of the liaison rules whose two word
// conditions hold, the denasalised forms of ancien, bon, plein ..., and
// the final consonants of six, huit, dix and neuf and the n of rien.
#pragma once

#include "seilune/file2sp/f2s_context.h"

// Whether word w meets liaison condition type (1..67); false for a word
// outside the sentence.
bool LiaisonTest(int type, int w, const F2sContext* context);
// Tries the liaison rules on the pair (w, w + 1); at most one fires.
void ApplyLiaisonRules(SycProcess* process, int w, F2sContext* context);
void LiaisonPass(SycProcess* process, F2sContext* context);
void NumeralEndingPass(SycProcess* process, F2sContext* context);
