// The duration features of a phoneme and the duration tree that gives its
// length in ms.
#include <cstring>

#include "zadedarar/proso/pso_coder.h"

extern const int32_t pso_duration_table[][5];
extern const int pso_duration_table_nodes;

namespace {

constexpr int kNoPhoneme = -1;

// The phoneme's class for features 0 to 9 (9: none of the others; an
// unknown label is in no set).
int phoneme_class(const PtoolsInventory* inv, const char* label) {
  if (std::strcmp(label, "h.") == 0) return 0;
  if (ptools_member(inv, kDiphthong, label)) return 1;
  const bool lax = ptools_member(inv, kLax, label);
  if (lax && ptools_member(inv, kHVowel, label)) return 2;
  if (lax) return 3;
  const bool nucleus = ptools_member(inv, kNucleus, label);
  if (nucleus && ptools_member(inv, kHigh, label)) return 4;
  if (nucleus) return 5;
  const bool voiced = ptools_member(inv, kVoiced, label);
  const bool plosive = ptools_member(inv, kPlosive, label);
  if (plosive && voiced) return 6;
  if (plosive) return 7;
  if (voiced) return 8;
  return 9;
}

// The index of a syllable's nucleus (the last phoneme in the nucleus set),
// -1 when it has none.
int nucleus_of(const PtoolsInventory* inv, const PsoSyllable& syl) {
  for (int j = syl.count - 1; j >= 0; --j) {
    if (ptools_member(inv, kNucleus, syl.labels[j])) return j;
  }
  return -1;
}

int accent_of(const PsoSentence& s, int k) { return k >= 0 && k < s.count ? s.syllables[k].accent : 0; }

bool hyphen(const PsoSentence& s, int k) { return k >= 0 && k < s.count && std::strcmp(s.syllables[k].boundary, "-") == 0; }

// Whether no syllable of the word around k carries an accent.
bool word_unaccented(const PsoSentence& s, int k) {
  int first = k;
  while (first > 0 && hyphen(s, first - 1)) --first;
  int last = k;
  while (last + 1 < s.count && hyphen(s, last)) ++last;
  for (int x = first; x <= last; ++x) {
    if (s.syllables[x].accent > 0) return false;
  }
  return true;
}

// A neighbour's class (10 + class for P, 21 + class for N; classes 0-8),
// its "none" feature or its "voiceless other" feature.
void neighbour_features(const PtoolsInventory* inv, const char* label, int base, int none, int other, int32_t* f) {
  if (label == nullptr) {
    f[none] = 1;
    return;
  }
  const int cls = phoneme_class(inv, label);
  if (cls == 9) {
    f[other] = 1;
  } else {
    f[base + cls] = 1;
  }
}

}  // namespace

int pso_position_type(const PsoSentence& s, int k) {
  if (k < 0 || k >= s.count) return 0;
  if (k == s.count - 1) return 4;
  const char* b = s.syllables[k].boundary;
  if (std::strcmp(b, "-") == 0) return 0;
  if (std::strcmp(b, "|") == 0 || std::strcmp(b, ">") == 0) return 1;
  return s.syllables[k].pause <= 150 ? 2 : 3;
}

void pso_duration_features(const PtoolsInventory* inv, const PsoSentence& s, int k, int j, int32_t* f) {
  std::memset(f, 0, sizeof(int32_t) * kPsoDurationFeatures);
  const PsoSyllable& syl = s.syllables[k];
  const int m = syl.count;
  const int found = nucleus_of(inv, syl);
  const int u = found >= 0 ? found : m / 2;
  const int o = m - u - 1;
  const PsoSyllable* prev = k > 0 ? &s.syllables[k - 1] : nullptr;
  const PsoSyllable* next = k + 1 < s.count ? &s.syllables[k + 1] : nullptr;
  const int un = next != nullptr ? nucleus_of(inv, *next) : -1;
  const int up = prev != nullptr ? nucleus_of(inv, *prev) : -1;
  const int op = up >= 0 ? prev->count - up - 1 : kNoPhoneme;
  const int g = un >= 0 ? o + un : o;

  const char* P = j > 0 ? syl.labels[j - 1] : (prev != nullptr && prev->count > 0 ? prev->labels[prev->count - 1] : nullptr);
  const char* N = j + 1 < m ? syl.labels[j + 1] : (next != nullptr && next->count > 0 ? next->labels[0] : nullptr);
  f[phoneme_class(inv, syl.labels[j])] = 1;
  neighbour_features(inv, P, 10, 19, 20, f);
  neighbour_features(inv, N, 21, 30, 31, f);

  const int after = j - u;
  f[32] = after == 1 && o == 1;
  f[33] = after == 1 && o == 2;
  f[34] = after == 1 && o >= 3;
  f[35] = after == 2 && o == 2;
  f[36] = after == 2 && o >= 3;
  f[37] = after >= 3 && o >= 3;
  f[38] = j == 1 && u == 1;
  f[39] = j == 1 && u == 2;
  f[40] = j == 1 && u >= 3;
  f[41] = j == 2 && u == 2;
  f[42] = j == 2 && u >= 3;
  f[43] = j >= 3 && u >= 3;
  if (j == u) {
    f[44 + (g < 3 ? g : 3)] = 1;
    f[48 + (o < 2 ? o : 2)] = 1;
    f[51 + (j < 2 ? j : 2)] = 1;
  }
  const char* nucleus = u >= 0 && u < m ? syl.labels[u] : "";
  const int a = syl.accent;
  f[54] = a > 0 && after == 1 && ptools_member(inv, kLax, nucleus);
  f[55] = k > 0 && accent_of(s, k - 1) > 0 && j == 0 && up >= 0 && op == 0 && ptools_member(inv, kLax, prev->labels[up]);
  f[56] = a > 0 && after == 1 && ptools_member(inv, kDiphthong, nucleus);
  f[57] = un == 0 && j == m - 1 && ptools_member(inv, kHVowel, next->labels[0]);
  f[58] = j == u - 1 || (un == 0 && j == m - 1);
  f[59] = word_unaccented(s, k);
  f[60] = a == 0 ? 0 : a <= 19 ? 1 : a <= 30 ? 2 : 3;
  f[61] = k > 0 && accent_of(s, k - 1) > 19;
  f[62] = k + 1 < s.count && accent_of(s, k + 1) > 19;
  f[63] = pso_position_type(s, k);
}

int pso_duration_tree(const int32_t* features) {
  return pso_tree_leaf(pso_duration_table, pso_duration_table_nodes, features, kPsoDurationFeatures)[4];
}

void pso_durations(const PtoolsInventory* inventory, PsoSentence& sentence, int syllable) {
  PsoSyllable& syl = sentence.syllables[syllable];
  int32_t features[kPsoDurationFeatures];
  for (int j = 0; j < syl.count && j < kPsoSyllablePhonemes; ++j) {
    pso_duration_features(inventory, sentence, syllable, j, features);
    syl.durations[j] = pso_duration_tree(features);
  }
}
