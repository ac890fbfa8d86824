// The syntactic-prosodic marking of a sentence: a mark on every word
// boundary (wordMarks) and on every breath group's end (groupMarks) after
// the breath groups are cut, read by the output as the phone items' codes
// and pauses; and the syllable measures over the words and the groups that
// the marking and the groups' strengths share.
#pragma once

#include <vector>

#include "seilune/file2sp/f2s_context.h"

// A group whose code is at most this ends with a breath pause; above it
// the group runs on into the next one.
inline constexpr int F2S_GROUP_THRESHOLD = 153;

// Marks the sentence's word boundaries and group ends after its breath
// groups are cut, with the condition sets of table set a or of table set n.
void ProsodicMarkingA(F2sContext* context);
void ProsodicMarkingN(F2sContext* context);

// The syllables of words a..b (0 when b < a; words outside the sentence
// count none).
int SyllablesBetween(int a, int b, const F2sContext* context);
// The syllables of group g, from the first word of group g-1 when g > 0
// and group g-1 has no sub-mark.
int GroupSyllables(int g, const F2sContext* context);
// The syllables from group g+1 to the first group k after g whose code is
// at most the threshold (mode 0) or that has a sub-mark (mode 1), or to the
// last group (then one less); above 15, group g+1's alone. 0 when g is the
// last group.
int FollowingSyllables(int g, int mode, const F2sContext* context);

// The strengths of the group ends: each group's kind, code and sub-mark
// from the code the marking copied from its value. questionMode and
// continuation are the sentence's type, s2 the syllables of a sentence of
// exactly two groups (else 0). final21 in and out; the accent group (or
// -1) out.
void GroupStrengths(F2sContext* context, bool questionMode, int s2, bool continuation, bool* final21,
                    int* accentGroup);

// The condition sets the marking tests in table set 'a' or 'n', sorted.
std::vector<int> MarkTestedSets(char set);
