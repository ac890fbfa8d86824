// Phrasing of a sentence: a phrasing code per word, propositions with their
// types, prosodic words with their positions, and the code stream merged
// with the prosodic word markers.
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {
namespace {

constexpr int32_t kPropositionBreak = 6080;
constexpr int kPropositionSyllables = 30;
constexpr int32_t kProsodicBreak = 6021;

// Inserts value at index at of a list (its end moves on); false when full.
template <size_t N>
bool insert_at(CodeList<N>& list, int at, int32_t value) {
  if (!list.room(1)) return false;
  for (int i = list.n; i > at; --i) list.v[i] = list.v[i - 1];
  list.v[at] = value;
  list.end_at(list.n + 1);
  return true;
}

int syllables_of(const SierrAnalysis& a, int entry) {
  return entry < a.syllables.n ? a.syllables[entry] - kSyllableBase : 0;
}

// The split candidate of the entries first .. last (0-based, inclusive):
// the entry with the greatest phrasing code (the first of equal ones) that
// is not the last and whose next word has syllables; -1 when none.
int split_candidate(const SierrAnalysis& a, int first, int last) {
  int best = -1;
  for (int j = first; j < last; ++j) {
    if (j + 1 < a.syllables.n && a.syllables[j + 1] == kSyllableBase) continue;
    if (best < 0 || a.phrasing[j] > a.phrasing[best]) best = j;
  }
  return best;
}

}  // namespace

void sierr_split_propositions(int limit_code, int max_syllables, SierrAnalysis& a) {
  CodeList<kWordsMax>& ends = a.proposition_ends;
  CodeList<kWordsMax>& types = a.proposition_types;
  ends.clear();
  types.clear();
  for (int j = 0; j < a.phrasing.n; ++j) {
    if (a.phrasing[j] > limit_code) {
      ends.push(j + 1);
      types.push(kPropositionBase + a.phrasing[j] % 10);
    }
  }
  // Words after the last break (a cut sentence) close as a statement.
  if (a.phrasing.n > 0 && (ends.n == 0 || ends[ends.n - 1] < a.phrasing.n)) {
    ends.push(a.phrasing.n);
    types.push(kPropositionBase + 4);
  }
  for (int p = 0; p < ends.n;) {
    const int first = p == 0 ? 0 : ends[p - 1];
    const int last = ends[p] - 1;
    int sum = 0;
    for (int j = first; j <= last; ++j) sum += syllables_of(a, j);
    const int candidate = split_candidate(a, first, last);
    if (sum > max_syllables && candidate >= 0 && ends.room(1) && types.room(1)) {
      insert_at(ends, p, candidate + 1);
      insert_at(types, p, kPropositionBase + a.phrasing[candidate] % 10);
      p = 0;
      continue;
    }
    ++p;
  }
  int32_t settled[kWordsMax];
  const int n = sierr_apply_rules(types.v, settled, kWordsMax - 1, sierr_proposition_rules);
  for (int i = 0; i < types.n && i < n; ++i) types[i] = settled[i];
}

void sierr_split_prosodic_words(SierrAnalysis& a) {
  CodeList<kWordsMax>& ends = a.prosodic_ends;
  CodeList<kWordsMax>& positions = a.prosodic_positions;
  ends.clear();
  positions.clear();
  for (int p = 0; p < a.proposition_ends.n; ++p) {
    ends.push(a.proposition_ends[p]);
    positions.push(kWordFinal);
  }
  for (int w = 0; w < ends.n;) {
    const int first = w == 0 ? 0 : ends[w - 1];
    const int candidate = split_candidate(a, first, ends[w] - 1);
    if (candidate >= 0 && a.phrasing[candidate] >= kProsodicBreak && ends.room(1) && positions.room(1)) {
      insert_at(ends, w, candidate + 1);
      insert_at(positions, w, kWordInternal);
      w = 0;
      continue;
    }
    ++w;
  }
  if (positions.n > 0 && positions[0] != kWordFinal) positions[0] = kWordInitial;
  for (int w = 1; w < positions.n; ++w) {
    if (positions[w] == kWordInternal && positions[w - 1] == kWordFinal) positions[w] = kWordInitial;
  }
}

void sierr_phrase_sentence(SierrAnalysis& a) {
  a.phrasing.clear();
  bool full = false;
  const int n = sierr_apply_rules(a.classes.v, a.phrasing.v, CodeList<kWordsMax>::kCapacity, sierr_phrasing_rules, &full);
  a.phrasing.end_at(n);
  if (full) a.truncated = true;
  sierr_split_propositions(kPropositionBreak, kPropositionSyllables, a);
  sierr_split_prosodic_words(a);

  // The code stream with each prosodic word's position after its last word.
  a.merged.clear();
  int words = 0;
  int next = 0;
  for (int i = 0; i < a.codes.n; ++i) {
    if (!a.merged.push(a.codes[i])) break;
    if (a.codes[i] != kWordEnd) continue;
    ++words;
    if (next < a.prosodic_ends.n && words == a.prosodic_ends[next]) {
      a.merged.push(a.prosodic_positions[next]);
      ++next;
    }
  }
  if (a.merged.full) a.truncated = true;
}

}  // namespace sierr
