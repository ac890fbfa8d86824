// The pitch tree: the walk on small trees and the telling paths of the
// built-in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "thamwick3/prosody/f0_tree.h"

namespace {

using Features = std::vector<int>;

// Accent and boundary codes of a feature slot.
enum Accent { NONE, H_STAR, L_STAR, L_PLUS_H_STAR, L_STAR_PLUS_H, H_PLUS_L_STAR };
// The enumerators of both enums index the rows of the tables in set_slot, so their order must
// match the row order there. Moving L_ before H_, for example, would swap two contours without any
// compile error.
enum Boundary { NO_BOUND, H_, L_, H_L_PCT, L_L_PCT, H_H_PCT, L_H_PCT };

// Writes the nine features of one slot: three accent bits, then six boundary bits from
// F0_SLOT_BOUNDARY on. Both groups are overwritten in full, so a slot can be set again without
// clearing it first.
void set_slot(Features& f, int offset, Accent accent, Boundary boundary) {
  // No accent is {0, 0, 1}, while L_STAR is all zeros. A zeroed slot therefore does not mean "no
  // accent", and neutral slots have to be written explicitly.
  static const int ACCENTS[][3] = {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {1, 0, 1}};
  static const int BOUNDS[][6] = {{1, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 1, 0}, {0, 0, 0, 1, 0, 1},
                                  {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 1, 1, 0}};
  for (int k = 0; k < 3; ++k) f[f0_slot_feature(offset, k)] = ACCENTS[accent][k];
  for (int k = 0; k < 6; ++k) f[f0_slot_feature(offset, F0_SLOT_BOUNDARY + k)] = BOUNDS[boundary][k];
}

// A syllable with neighbours that carry neither accent nor boundary.
Features syllable(Accent accent, Boundary boundary) {
  Features f(F0_FEATURE_COUNT, 0);
  // Must run before slot 0 gets its values, because the loop covers the neighbours and would reset
  // that slot to neutral as well.
  for (int s = F0_SLOT_FIRST; s < F0_SLOT_FIRST + F0_SLOT_COUNT; ++s) set_slot(f, s, NONE, NO_BOUND);
  set_slot(f, 0, accent, boundary);
  return f;
}

struct Targets {
  int q[F0_TARGET_COUNT];
  int peak() const { return *std::max_element(q, q + F0_TARGET_COUNT); }
  int first() const { return q[0]; }
  int last() const { return q[F0_TARGET_COUNT - 1]; }
};

Targets eval(const Features& f) {
  Targets t{};
  f0_tree_eval(f.data(), t.q);
  return t;
}

TEST(F0Tree, WalkOfAThreeNodeTree) {
  // Leaves have feature -1. The walk starts at the last node, which tests feature 7 against 0:
  // f[7] = 0 leads to node 0 and target 100, f[7] = 1 to node 1 and its last target 204.
  const F0Node tree[] = {
      {-1, 0, -1, -1, {100, 101, 102, 103, 104}},
      {-1, 0, -1, -1, {200, 201, 202, 203, 204}},
      {7, 0, 0, 1, {0, 0, 0, 0, 0}},
  };
  Features f(F0_FEATURE_COUNT, 0);
  int q[F0_TARGET_COUNT] = {};
  ASSERT_EQ(f0_tree_walk(tree, 3, f.data(), q), 1);
  EXPECT_EQ(q[0], 100);
  f[7] = 1;
  ASSERT_EQ(f0_tree_walk(tree, 3, f.data(), q), 1);
  EXPECT_EQ(q[4], 204);
  // A value at the threshold goes low; only above it goes high.
  f[7] = 0;
  EXPECT_EQ(f0_tree_walk(tree, 3, f.data(), q), 1);
  EXPECT_EQ(q[1], 101);
}

TEST(F0Tree, DamagedTablesStopTheWalk) {
  const F0Node outside[] = {{-1, 0, -1, -1, {100, 100, 100, 100, 100}}, {3, 0, 0, 9, {0, 0, 0, 0, 0}}};
  const F0Node looping[] = {{2, 0, 1, 1, {0, 0, 0, 0, 0}}, {2, 0, 0, 0, {0, 0, 0, 0, 0}}};
  const F0Node bad_feature[] = {{103, 0, 0, 0, {0, 0, 0, 0, 0}}};
  // With every feature at 1 and thresholds of 0 the walk takes the high link, so it meets index 9
  // in a table of two nodes, and in the looping table goes from node 1 to 0 and back.
  Features f(F0_FEATURE_COUNT, 1);
  int q[F0_TARGET_COUNT] = {7, 7, 7, 7, 7};
  EXPECT_EQ(f0_tree_walk(outside, 2, f.data(), q), 0);
  EXPECT_EQ(f0_tree_walk(looping, 2, f.data(), q), 0);
  EXPECT_EQ(f0_tree_walk(bad_feature, 1, f.data(), q), 0);
  // The sentinel 7 survives all three calls: a failed walk returns 0 and leaves the targets as
  // they were.
  EXPECT_EQ(q[0], 7);
}

TEST(F0Tree, TableShape) {
  ASSERT_GT(F0_TREE_SIZE, 20);
  int leaves = 0;
  for (int i = 0; i < F0_TREE_SIZE; ++i) {
    const F0Node& n = F0_TREE[i];
    EXPECT_EQ(n.threshold, 0);
    if (n.feature < 0) {
      ++leaves;
      for (int q : n.targets) EXPECT_TRUE(q >= 93 && q <= 266) << i;
    } else {
      // Children come before their parent, so the root is last.
      EXPECT_LT(n.feature, F0_FEATURE_COUNT);
      EXPECT_TRUE(n.low >= 0 && n.low < i && n.high >= 0 && n.high < i) << i;
    }
  }
  // A binary tree whose inner nodes all have two children has one inner node fewer than leaves: 11
  // leaves need 10 inner nodes, 21 in total.
  EXPECT_EQ(leaves * 2 - 1, F0_TREE_SIZE);
}

// The contour a syllable's accent and boundary tell.
TEST(F0Tree, TellingPaths) {
  struct Case {
    const char* name;
    Accent accent;
    Boundary boundary;
    std::function<bool(const Targets&)> holds;
  };
  // The neutral syllable is the yardstick for the cases below. Their lambdas capture it by
  // reference, so it must outlive them.
  const Targets mid = eval(syllable(NONE, NO_BOUND));
  const Case cases[] = {
      {"H* peaks", H_STAR, NO_BOUND, [&](const Targets& t) { return t.peak() > mid.peak() + 30; }},
      {"L+H* peaks higher", L_PLUS_H_STAR, NO_BOUND, [&](const Targets& t) { return t.peak() > mid.peak() + 40; }},
      {"L* is low", L_STAR, NO_BOUND, [&](const Targets& t) { return t.peak() < mid.peak() - 15; }},
      {"L-L% falls", NONE, L_L_PCT, [&](const Targets& t) { return t.last() < t.first() - 20; }},
      {"H* then L-L% falls", H_STAR, L_L_PCT, [&](const Targets& t) { return t.last() < t.first() - 60; }},
      {"L- falls", NONE, L_, [&](const Targets& t) { return t.last() < t.first() - 20; }},
      {"H-H% rises", NONE, H_H_PCT, [&](const Targets& t) { return t.last() > t.first() + 50; }},
      {"L-H% rises", NONE, L_H_PCT, [&](const Targets& t) { return t.last() > t.first() + 30; }},
      {"H- stays up", NONE, H_, [&](const Targets& t) { return t.last() >= t.first(); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.holds(eval(syllable(c.accent, c.boundary)))) << c.name;
  // Elsewhere a slowly falling mid contour.
  for (int i = 1; i < F0_TARGET_COUNT; ++i) EXPECT_LE(mid.q[i], mid.q[i - 1]);
  EXPECT_LT(mid.first() - mid.last(), 20);
  EXPECT_TRUE(mid.peak() > 150 && mid.peak() < 190);
}

TEST(F0Tree, AllZeroAndRandomWindowsReachALeafInRange) {
  Features zero(F0_FEATURE_COUNT, 0);
  int q[F0_TARGET_COUNT] = {};
  ASSERT_EQ(f0_tree_walk(F0_TREE, F0_TREE_SIZE, zero.data(), q), 1);
  std::mt19937 random(42);
  for (int round = 0; round < 2000; ++round) {
    Features f(F0_FEATURE_COUNT);
    // The cast comes before the subtraction, since the generator yields unsigned values and 0 - 1
    // would wrap. The features become -1, 0 or 1, and both -1 and 0 take the low link.
    for (int& v : f) v = static_cast<int>(random() % 3) - 1;
    ASSERT_EQ(f0_tree_walk(F0_TREE, F0_TREE_SIZE, f.data(), q), 1);
    for (int v : q) ASSERT_TRUE(v >= 93 && v <= 266);
  }
}

}  // namespace
