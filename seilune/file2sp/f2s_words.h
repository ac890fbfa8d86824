// Tokens and words of a prepared sentence: the sentence text cut into the
// tokens the output writes again, the sentence cut into the words the
// transcription and the analysis work on (helper references, hyphen
// compounds, capitals, punctuation words), and the word-level fixes that
// need the neighbouring words.
#pragma once

#include <cstdio>

#include "seilune/file2sp/f2s_context.h"

void TokenizeSentenceText(SycProcess* process, PStr* text, F2sContext* context, FILE* traceFile);
// Deletes the glue bytes and every item mark with the blank or line end
// after it.
void RemoveGlue(PStr* s);
void SplitWords(SycProcess* process, F2sContext* context);
// The joined form of words w - 1 and w when they make a hyphen compound.
bool JoinCompound(int w, PStr* out, const F2sContext* context);
void ClearCapitalRuns(F2sContext* context);
void FixWordsInContext(SycProcess* process, F2sContext* context);
void NormaliseWordLetters(SycProcess* process, F2sWord* word);
void SetLiaisonCode(F2sWord* word);
void MarkUnpronounceable(SycProcess* process, F2sWord* word, const F2sContext* context);
void FixWordForms(SycProcess* process, F2sContext* context, int w);
// After the transcription: the words without text are removed, but the
// last word.
void RemoveEmptyWords(F2sContext* context);

bool AllInSet20Word(const PStr* s);
bool HasNoLowercase(const PStr* s);
bool AllConsonantLetters(const PStr* s, const F2sContext* context);
bool AllDigits(const PStr* s);
