// The prosody coder of dpro: the sentence record it reads, the F0 and
// duration features of a syllable and its phonemes, and the two trees that
// predict pitch values and durations from them.
#pragma once

#include <cstdint>
#include <memory>

#include "zadedarar/proso/ptools.h"

struct SycProcess;

inline constexpr int kPsoMaxSyllables = 500;
inline constexpr int kPsoSyllablePhonemes = 8;
inline constexpr int kPsoBoundaryBytes = 6;  // at most 5 characters and NUL
inline constexpr int kPsoF0Features = 52;
inline constexpr int kPsoDurationFeatures = 64;
inline constexpr int kPsoCodingTypes = 20;
inline constexpr int kPsoF0Coding = 5;
inline constexpr int kPsoMaxFeatures = 64;

struct PsoSyllable {
  int32_t count = 0;
  char labels[kPsoSyllablePhonemes][4] = {};
  int32_t durations[kPsoSyllablePhonemes] = {};
  char classes[kPsoSyllablePhonemes] = {};  // 'n' nucleus, 'v' voiced, 'u' other
  int32_t pause = 0;
  int32_t accent = 0;
  char boundary[kPsoBoundaryBytes] = {};
};

struct PsoSentence {
  int32_t count = 0;
  PsoSyllable syllables[kPsoMaxSyllables];
};

struct PsoSentenceDeleter {
  void operator()(PsoSentence* s) const { delete s; }
};

struct ProsoCoder;
using PsoCodeFn = int (*)(const ProsoCoder& coder, const PsoSentence& sentence, int syllable, int32_t* features);

// The coder record: the inventory, per coding type its vector size (-1: no
// coder) and its function (only type 5, the F0 coder).
struct ProsoCoder {
  PtoolsInventory* inventory = nullptr;
  int32_t sizes[kPsoCodingTypes] = {};
  PsoCodeFn coders[kPsoCodingTypes] = {};
};

// A new coder with its inventory (null when memory is short, reported at
// level 5); pso_coder_free frees both.
ProsoCoder* pso_coder_new(SycProcess* engine);
void pso_coder_free(ProsoCoder* coder);

// The feature vector of coding type for a syllable; its size (0 for a type
// without a coder, reported).
int pso_code_input(SycProcess* engine, const ProsoCoder& coder, int type, const PsoSentence& sentence, int syllable,
                   int32_t* features);

// The 52 F0 features of a syllable (0 or 1 each); returns 52.
int pso_code_f0(const ProsoCoder& coder, const PsoSentence& sentence, int syllable, int32_t* features);
// The leaf a tree of leaf nodes ({feature, threshold, not above, above,
// values...}, a leaf's feature negative, the root last) reaches for
// features (count of them); N is the node's size in int32.
template <int N>
const int32_t* pso_tree_leaf(const int32_t (*tree)[N], int nodes, const int32_t* features, int count) {
  int node = nodes - 1;
  while (node > 0 && tree[node][0] >= 0) {
    const int32_t* x = tree[node];
    const int feature = x[0] < count ? x[0] : 0;
    const int32_t next = features[feature] > x[1] ? x[3] : x[2];
    if (next < 0 || next >= node) break;  // children lie below their parent
    node = next;
  }
  return tree[node];
}

// The five pitch values of the F0 tree.
void pso_f0_tree(const int32_t* features, int32_t values[5]);

// The 64 duration features of phoneme j of a syllable.
void pso_duration_features(const PtoolsInventory* inventory, const PsoSentence& sentence, int syllable, int j,
                           int32_t* features);
// The position type of a syllable (feature 63): 0 in a word, 1 at its end,
// 2 at a phrase boundary with a pause up to 150 ms, 3 with a longer one, 4
// the sentence's last; 0 outside the sentence.
int pso_position_type(const PsoSentence& sentence, int syllable);
// The duration tree's value for a feature vector.
int pso_duration_tree(const int32_t* features);
// The durations of a syllable's phonemes from the duration tree.
void pso_durations(const PtoolsInventory* inventory, PsoSentence& sentence, int syllable);
