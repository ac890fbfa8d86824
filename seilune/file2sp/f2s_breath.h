// Breath groups of a sentence: the syllable counts of its words, its cut
// into breath groups by the segmentation rules, and the balancing of the
// stretches between two breath pauses.
#pragma once

#include <vector>

#include "seilune/file2sp/f2s_context.h"

// The syllables of one phonetic string: its phonemes in set 0 (vowels),
// an optional schwa only when it is not the last phoneme.
int CountSyllables(const PStr* phonetic, const F2sContext* context);
// The group of smallest value in from..to; on equal values the later one.
int MinValueGroup(int from, int to, const F2sContext* context);
// Counts the syllables of every word, cuts the sentence into breath
// groups and balances the stretches between two breath pauses so that
// none passes the syllable limit.
void BreathGroupDriver(SycProcess* process, F2sContext* context);
// Balances the stretch of groups a..c around group b: a side short enough
// has its inner group ends made run-on ends (value + 100), a side too long
// is split at its weakest group end (c may move back to that split).
void BalanceGroups(int* a, int b, int* c, F2sContext* context);
// Cuts words start..end into breath groups from the group groupLast on
// (its first word set by the caller); a group closed by rule r has value
// r + 1 (or the value the rule gives), the last group value 0. end is the
// last word handled.
void SegmentBreathGroups(int start, int* end, F2sContext* context);
// The condition sets the segmentation tests in table set 'a' or 'n' (the
// rule pairs and the sets of the rule bodies), sorted.
std::vector<int> BreathTestedSets(char set);
