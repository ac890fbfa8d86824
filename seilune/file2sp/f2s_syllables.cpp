// Syllable measures over the words and breath groups of a sentence.
#include <algorithm>

#include "seilune/file2sp/f2s_marks.h"

// Adds up word syllables over an inclusive range of words; the two group measures turn a group
// index into such a range and sum it here.
int SyllablesBetween(int a, int b, const F2sContext* context) {
  a = std::max(a, 0);
  b = std::min(b, context->wordCount - 1);
  int sum = 0;
  for (int w = a; w <= b; ++w) sum += context->words[w].syllables;
  return sum;
}

int GroupSyllables(int g, const F2sContext* context) {
  if (g < 0 || g > context->groupLast) return 0;
  // When the previous group's mark has subMark 0, both groups are measured together, starting at
  // the earlier one's first word.
  const int from = g > 0 && context->groupMarks[g - 1].subMark == 0 ? context->breathGroups[g - 1].first
                                                                     : context->breathGroups[g].first;
  return SyllablesBetween(from, context->breathGroups[g].last, context);
}

int FollowingSyllables(int g, int mode, const F2sContext* context) {
  const int last = context->groupLast;
  if (g < -1 || g >= last) return 0;
  int k = g + 1;
  while (k < last) {
    const GroupMark& mark = context->groupMarks[k];
    if (mode == 0 ? mark.code <= F2S_GROUP_THRESHOLD : mark.subMark != 0) break;
    ++k;
  }
  const BreathGroup& next = context->breathGroups[g + 1];
  int count = SyllablesBetween(next.first, context->breathGroups[k].last, context);
  if (k == last) --count;
  // A run of 16 or more falls back to the next group alone, which also discards the subtraction
  // made for the last group.
  if (count > 15) count = SyllablesBetween(next.first, next.last, context);
  return count;
}
