// The built-in pitch decision tree: a feature vector of a syllable (accents
// and boundaries around it) leads to five pitch targets in Hz.
#pragma once

#include <cstdint>

inline constexpr int F0_FEATURE_COUNT = 103;
inline constexpr int F0_TARGET_COUNT = 5;

// Layout of the feature vector.
inline constexpr int F0_PAUSE_FOLLOWS = 0;
inline constexpr int F0_PREVIOUS_BOUND = 1;  // one-hot over boundary types 1 to 6
inline constexpr int F0_NEXT_BOUND = 7;      // one-hot over boundary types 1 to 6
inline constexpr int F0_SLOTS = 13;          // ten slots, syllables -3 to +6
inline constexpr int F0_SLOT_FIRST = -3;
inline constexpr int F0_SLOT_COUNT = 10;
inline constexpr int F0_SLOT_SIZE = 9;       // three accent values, six boundary values
inline constexpr int F0_SLOT_BOUNDARY = 3;

// The feature index of value k of the slot of the syllable at distance
// offset (-3 to +6).
constexpr int f0_slot_feature(int offset, int k) { return F0_SLOTS + (offset - F0_SLOT_FIRST) * F0_SLOT_SIZE + k; }

// One node: an inner node tests features[feature] > threshold and goes to
// high or low; a leaf (feature -1) holds the targets.
struct F0Node {
  int32_t feature;
  int32_t threshold;
  int32_t low;
  int32_t high;
  int32_t targets[F0_TARGET_COUNT];
};
static_assert(sizeof(F0Node) == 36);

extern const F0Node F0_TREE[];
extern const int F0_TREE_SIZE;  // nodes; the root is the last

// Walks nodes (root last) for features and copies the leaf's targets; 0
// with targets untouched when the walk leaves the table or loops.
int f0_tree_walk(const F0Node* nodes, int count, const int* features, int* targets);
// The walk of the built-in tree.
void f0_tree_eval(const int* features, int* targets);
