// The breath-group driver: syllable counts, the cut into breath groups and
// the balancing of the stretches between two breath pauses.
#include "seilune/file2sp/f2s_breath.h"

#include <algorithm>

#include "seilune/file2sp/f2s_marks.h"
#include "seilune/file2sp/f2s_phonetic.h"

namespace {

constexpr int kSyllableLimit = 20;
constexpr int kRunOn = 100;

bool is_pause(int value) { return value >= 1 && value <= 97; }

// The syllables from the first word of group a to the last word of group b.
int group_span(int a, int b, const F2sContext* context) {
  return SyllablesBetween(context->breathGroups[a].first, context->breathGroups[b].last, context);
}

void make_run_on(int from, int to, F2sContext* context) {
  for (int g = to; g >= from; --g) context->breathGroups[g].value += kRunOn;
}

}  // namespace

int CountSyllables(const PStr* phonetic, const F2sContext* context) {
  if (phonetic == nullptr) return 0;
  int count = 0;
  for (int p = 1; p <= phonetic[0]; ++p) {
    const uint8_t c = phonetic[p];
    if (!InSet(context, c, 0)) continue;
    if (c == F2S_PH_MUTE && p == phonetic[0]) continue;
    ++count;
  }
  return count;
}

int MinValueGroup(int from, int to, const F2sContext* context) {
  int best = to;
  for (int g = to - 1; g >= from; --g) {
    if (context->breathGroups[g].value < context->breathGroups[best].value) best = g;
  }
  return best;
}

void BalanceGroups(int* a, int b, int* c, F2sContext* context) {
  const int limit = context->syllableLimit;
  const int left = *a == b ? 0 : group_span(*a, b, context);
  const int right = b == *c ? 0 : group_span(b + 1, *c, context);
  if (left > limit) {
    *c = b;
    if (b - *a > 1) BalanceGroups(a, MinValueGroup(*a, b - 1, context), c, context);
  } else if (left != 0) {
    make_run_on(*a, b - 1, context);
  }
  if (right != 0) {
    *a = b + 1;
    if (right > limit && *c - b > 1) {
      BalanceGroups(a, MinValueGroup(b + 1, *c - 1, context), c, context);
    } else if (right <= limit && *c - b > 1) {
      make_run_on(*a, *c - 1, context);
    }
  }
}

void BreathGroupDriver(SycProcess* process, F2sContext* context) {
  if (context->traceL) TracePrintf(process, context, "\nGroupes de souffle ...\n");
  context->groupLast = 0;
  context->breathGroups[0] = BreathGroup{0, 0, 0};
  context->syllableLimit = kSyllableLimit;
  const int last = context->wordCount - 1;
  if (last < 0) return;
  int s = 0;
  int k = 0;
  while (s <= last) {
    int e = last;
    for (int w = s; w <= e; ++w) context->words[w].syllables = static_cast<uint8_t>(
        std::min(CountSyllables(context->words[w].lex.get(), context), 255));
    SegmentBreathGroups(s, &e, context);
    e = std::clamp(e, s, last);
    context->breathGroups[context->groupLast].last = static_cast<uint8_t>(e);
    while (k <= context->groupLast) {
      int b = k;
      while (!is_pause(context->breathGroups[k].value) && k < context->groupLast) ++k;
      if (k != 0) BalanceGroups(&b, k, &k, context);
      ++k;
    }
    if (e == last) break;
    s = e + 1;
  }
}
