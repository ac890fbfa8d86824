// Unit costs: thresholds, join weights, join costs and the target cost of a
// POLYPHONE unit against the phonemes it would cover.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "tessara/selection/sel_cost.h"

namespace {

// A small phone table: sl (pause, class 9), a and e (vowels, class 6),
// l (consonant, class 6), p (consonant, class 1), b (consonant, class 2).
enum : int { SL, A, E, L, P, B, kPhones };

DicophonPhones table(float weight_b = 6.0f, float max = 10.0f) {
  DicophonPhones t{};
  t.count = kPhones;
  const char* labels[] = {"sl", "a ", "e ", "l ", "p ", "b "};
  const int types[] = {1, 3, 3, 2, 2, 2};
  const int classes[] = {9, 6, 6, 6, 1, 2};
  const float weights[] = {10, 10, 10, 8, 6, weight_b};
  for (int i = 0; i < kPhones; ++i) {
    std::memcpy(t.labels[i], labels[i], 2);
    t.type[i] = static_cast<int16_t>(types[i]);
    t.phone_class[i] = static_cast<int16_t>(classes[i]);
    t.weight[i] = weights[i];
  }
  t.max_weight = max;
  return t;
}

TEST(SelCost, Thresholds) {
  struct Case {
    int x;
    SelCostTriplet t;
    int saturation;
    int expected;
  };
  const Case cases[] = {
      {0, {1, 0, 255}, 255, 0},     {1, {1, 0, 255}, 255, 1},    {254, {1, 0, 255}, 255, 254},
      {255, {1, 0, 255}, 255, 255}, {128, {0, 128, 255}, 255, 0}, {129, {0, 128, 255}, 255, 1},
      {127, {1, 0, 127}, 128, 128}, {126, {1, 0, 127}, 127, 126}, {200, {1, 0, 127}, 127, 127},
      {50, {1, 60, 40}, 255, 0},    {70, {1, 60, 40}, 255, 255},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sel_threshold(c.x, c.t, c.saturation), c.expected) << c.x << " " << int(c.t.low) << "-" << int(c.t.high);
}

TEST(SelCost, DefaultParameters) {
  const SelCostParams p = sel_cost_defaults();
  EXPECT_EQ(p.t[0].weight, 4);
  for (int k : {1, 2, 3, 4, 5, 6, 7, 12}) EXPECT_EQ((std::array<int, 3>{p.t[k].weight, p.t[k].low, p.t[k].high}), (std::array<int, 3>{1, 0, 255})) << k;
  for (int k : {8, 9, 10}) EXPECT_EQ((std::array<int, 3>{p.t[k].weight, p.t[k].low, p.t[k].high}), (std::array<int, 3>{0, 128, 255})) << k;
  for (int k : {11, 13, 15}) EXPECT_EQ((std::array<int, 3>{p.t[k].weight, p.t[k].low, p.t[k].high}), (std::array<int, 3>{1, 0, 127})) << k;
  for (int k : {14, 16}) EXPECT_EQ((std::array<int, 3>{p.t[k].weight, p.t[k].low, p.t[k].high}), (std::array<int, 3>{0, 0, 255})) << k;
}

TEST(SelCost, JoinWeightOfTheKeysLastPhone) {
  const DicophonPhones t = table();
  const uint8_t ends_a[] = {P, A};
  const uint8_t ends_p[] = {A, P};
  const uint8_t ends_l[] = {A, E, L};
  EXPECT_EQ(sel_join_weight(&t, ends_a, 2), 255);
  EXPECT_EQ(sel_join_weight(&t, ends_p, 2), 153);  // 6 / 10 x 255 = 153
  EXPECT_EQ(sel_join_weight(&t, ends_l, 3), 204);
  const DicophonPhones weightless = table(0.0f);
  const uint8_t ends_b[] = {A, B};
  EXPECT_EQ(sel_join_weight(&weightless, ends_b, 2), 0);
  // A table whose largest weight is 0 gives weight 0, not a division by 0.
  const DicophonPhones flat = table(6.0f, 0.0f);
  EXPECT_EQ(sel_join_weight(&flat, ends_a, 2), 0);
}

TEST(SelCost, JoinCostOfEdgeVectors) {
  const uint8_t zeros[8] = {};
  const uint8_t full[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  const uint8_t some[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(sel_vector_distance(some, some), 0);
  EXPECT_EQ(sel_vector_distance(zeros, full), 2040);
  EXPECT_EQ(sel_vector_distance(full, zeros), 2040);
  EXPECT_EQ(sel_vector_distance(zeros, some), 36);
  // The packed path and the byte loop agree.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    alignas(8) uint8_t x[8], y[8];
    for (int k = 0; k < 8; ++k) {
      x[k] = static_cast<uint8_t>(random());
      y[k] = static_cast<uint8_t>(random());
    }
    EXPECT_EQ(sel_vector_distance(x, y), sel_vector_distance_bytes(x, y));
  }
  // Units indexed in the .cat halves; a unit past them costs the most.
  alignas(8) uint8_t left[16] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 10, 10};
  alignas(8) uint8_t right[16] = {10, 10, 10, 10, 10, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0};
  SelCostEnv env;
  env.cost_left = SgmData{left, sizeof left};
  env.cost_right = SgmData{right, sizeof right};
  EXPECT_EQ(sel_join_cost(env, 0, 1), 0);
  EXPECT_EQ(sel_join_cost(env, 1, 0), 0);
  EXPECT_EQ(sel_join_cost(env, 0, 0), 80);
  EXPECT_EQ(sel_join_cost(env, 2, 0), 2040);
  EXPECT_EQ(sel_join_cost(env, 0, -1), 2040);
}

// A recorded description: phones, the codes of each phoneme's halves, a
// position record per phoneme, the boundary byte.
struct Recorded {
  std::vector<int> phones;
  std::vector<std::array<uint8_t, 6>> codes;
  std::vector<std::array<uint8_t, 4>> positions;  // syllable begin/end, word begin/end
  uint8_t boundary = 255;
};

std::vector<uint8_t> description_bytes(const Recorded& r) {
  const size_t d = r.phones.size() - 1;
  const size_t prosody = 11 + 3 * d;
  const size_t positions = prosody + 6 * d;
  std::vector<uint8_t> b(positions + 8 * (d + 1), 0);
  b[0] = 0;
  b[1] = static_cast<uint8_t>(d);
  kvx::put_le16(&b[2], static_cast<uint16_t>(prosody));
  b[8 + 2 * d] = static_cast<uint8_t>(d + 1);
  for (size_t k = 0; k <= d; ++k) {
    b[9 + 2 * d + k] = static_cast<uint8_t>(r.phones[k]);
    if (k < r.positions.size()) {
      const size_t at = positions + 8 * k;
      kvx::put_le16(&b[6 + 2 * k], static_cast<uint16_t>(at));
      b[at] = r.positions[k][0];
      b[at + 1] = r.positions[k][1];
      b[at + 4] = 2;
      b[at + 6] = r.positions[k][2];
      b[at + 7] = r.positions[k][3];
    }
    if (k < d && k + 1 < r.codes.size()) {
      std::memcpy(&b[prosody + 6 * k], &r.codes[k][3], 3);
      std::memcpy(&b[prosody + 6 * k + 3], &r.codes[k + 1][0], 3);
    }
  }
  b[10 + 3 * d] = r.boundary;
  return b;
}

// A run of targets: phones, group 0 .. n - 1, no word or syllable.
struct Targets {
  std::vector<SelTarget> targets;
  std::vector<SelTarget*> P;
  explicit Targets(const std::vector<int>& phones) : targets(phones.size()) {
    for (size_t k = 0; k < phones.size(); ++k) {
      targets[k].phone = static_cast<int16_t>(phones[k]);
      targets[k].group_begin = 0;
      targets[k].group_end = static_cast<int32_t>(phones.size()) - 1;
      P.push_back(&targets[k]);
    }
  }
};

class TargetCost : public ::testing::Test {
 protected:
  uint16_t cost(const Recorded& r, Targets& run, int t, int s, int e, SelSubCosts* sub) {
    m_bytes = description_bytes(r);
    m_env.segmentation = {SgmData{m_bytes.data(), m_bytes.size()}};
    const SelUnitEntry unit{0, static_cast<uint8_t>(s), static_cast<uint8_t>(e), 0, 0};
    return sel_target_cost(m_env, run.P.data(), static_cast<int>(run.P.size()), t, unit, sub);
  }
  void SetUp() override {
    m_env.phones = &m_table;
    m_env.params = sel_cost_defaults();
  }

  DicophonPhones m_table = table();
  SelCostEnv m_env;
  std::vector<uint8_t> m_bytes;
};

TEST_F(TargetCost, AUnitInItsOwnContextCostsNothing) {
  Recorded r{{P, A, L, E}, {}, {}, 255};
  r.codes.assign(4, {100, 128, 20, 100, 128, 20});
  Targets run({P, A, L, E});
  for (auto& t : run.targets) std::memcpy(t.prosody, r.codes[0].data(), 6);
  SelSubCosts sub;
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 0);
  EXPECT_EQ(sub.left + sub.right + sub.pitch + sub.slope + sub.duration + sub.group + sub.word + sub.syllable, 0);
}

TEST_F(TargetCost, ContextDifferences) {
  struct Case {
    int target_left;
    int recorded_left;
    int x;
  };
  // Another phone: 64; another class too: 128; another type too: 255;
  // another type in the same class: 191.
  const Case cases[] = {{A, A, 0}, {A, E, 64}, {P, B, 128}, {A, P, 255}, {A, L, 191}, {SL, P, 255}};
  for (const Case& c : cases) {
    Recorded r{{c.recorded_left, A, E, SL}, {}, {}, 255};
    Targets run({c.target_left, A, E, SL});
    SelSubCosts sub;
    EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), c.x) << c.target_left << " " << c.recorded_left;
    EXPECT_EQ(sub.left, c.x);
    EXPECT_EQ(sub.right, 0);
  }
  // Beyond the run's ends the target's neighbours are none (255).
  Recorded r{{P, A, E, SL}, {}, {}, 255};
  Targets run({A, E});
  SelSubCosts sub;
  const uint16_t c = cost(r, run, 0, 1, 2, &sub);
  EXPECT_EQ(c, 255 + 255 + sub.group);
  EXPECT_EQ(sub.left, 255);
  EXPECT_EQ(sub.right, 255);
}

TEST_F(TargetCost, ProsodyWeighsNothingByDefault) {
  Recorded r{{P, A, E, SL}, {}, {}, 255};
  r.codes.assign(4, {50, 128, 20, 50, 128, 20});
  Targets run({P, A, E, SL});
  for (auto& t : run.targets) {
    const uint8_t wanted[6] = {250, 128, 20, 250, 128, 20};
    std::memcpy(t.prosody, wanted, 6);
  }
  SelSubCosts sub;
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 0);
  // Two halves compared, 200 apart, 72 above the low threshold each.
  EXPECT_EQ(sub.pitch, 144);
  m_env.params.t[SEL_COST_PITCH].weight = 1;
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 144);
}

TEST_F(TargetCost, AnUnvoicedHalfGivesOnlyItsDuration) {
  Recorded r{{P, A, E, SL}, {}, {}, 255};
  r.codes.assign(4, {120, 10, 40, 120, 10, 40});
  Targets run({P, A, E, SL});
  const uint8_t unvoiced[6] = {0, 128, 10, 0, 128, 10};
  for (auto& t : run.targets) std::memcpy(t.prosody, unvoiced, 6);
  for (int k : {SEL_COST_PITCH, SEL_COST_SLOPE, SEL_COST_DURATION}) m_env.params.t[k] = SelCostTriplet{1, 0, 255};
  SelSubCosts sub;
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 60);
  EXPECT_EQ(sub.pitch, 0);
  EXPECT_EQ(sub.slope, 0);
  EXPECT_EQ(sub.duration, 60);  // 30 ms bytes apart on each of the two halves
  // A recorded unvoiced half is not compared for pitch either.
  r.codes.assign(4, {0, 128, 40, 0, 128, 40});
  const uint8_t voiced[6] = {200, 128, 10, 200, 128, 10};
  for (auto& t : run.targets) std::memcpy(t.prosody, voiced, 6);
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 60);
  EXPECT_EQ(sub.pitch, 0);
}

TEST_F(TargetCost, PositionsInTheGroupWordAndSyllable) {
  Recorded r{{P, A, E, SL}, {}, {}, 255};
  r.positions = {{0, 1, 0, 3}, {0, 1, 0, 3}, {2, 3, 0, 3}, {2, 3, 0, 3}};
  Targets run({P, A, E, SL});
  // The targets' word spans 0 .. 3 as recorded; their syllables differ.
  for (auto& t : run.targets) {
    t.word_begin = 0;
    t.word_end = 3;
    t.syllable_begin = 0;
    t.syllable_end = 3;
  }
  SelSubCosts sub;
  cost(r, run, 1, 1, 2, &sub);
  EXPECT_EQ(sub.group, 0);
  EXPECT_EQ(sub.word, 0);
  // Phoneme 1: recorded 1 from its syllable's begin and 0 to its end, wanted
  // 1 and 2: 2. Phoneme 2: recorded 0 and 1, wanted 2 and 1: 2.
  EXPECT_EQ(sub.syllable, 4);
  // The group placed elsewhere in the run.
  for (auto& t : run.targets) t.group_end = 9;
  cost(r, run, 1, 1, 2, &sub);
  EXPECT_EQ(sub.group, 12);
  // A missing prosody or position entry contributes nothing.
  r.positions.clear();
  for (auto& t : run.targets) t.group_end = 3;
  const uint16_t c = cost(r, run, 1, 1, 2, &sub);
  EXPECT_EQ(c, sub.word + sub.syllable);
  EXPECT_EQ(sub.word, 6);
}

TEST_F(TargetCost, BoundaryMarkOfTheGroupsLastSyllable) {
  Recorded r{{P, A, E, SL}, {}, {}, '.'};
  Targets run({P, A, E, SL});
  // The phoneme before the unit's last ends its syllable one before the
  // group's end: the marks are compared.
  run.targets[1].syllable_end = 2;
  run.targets[1].boundary = '.';
  SelSubCosts sub;
  const int same = cost(r, run, 1, 1, 2, &sub);
  EXPECT_EQ(sub.boundary, 0);
  run.targets[1].boundary = ',';
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), same + 255);
  EXPECT_EQ(sub.boundary, 255);
  // Elsewhere in the group the test does not apply.
  run.targets[1].syllable_end = 1;
  cost(r, run, 1, 1, 2, &sub);
  EXPECT_EQ(sub.boundary, 0);
}

TEST_F(TargetCost, UnitsThatDoNotFitTheRunCostTheMost) {
  Recorded r{{P, A, E, SL}, {}, {}, 255};
  Targets run({P, A});
  SelSubCosts sub;
  EXPECT_EQ(cost(r, run, 1, 1, 2, &sub), 65535);   // past the run's end
  EXPECT_EQ(cost(r, run, 0, 2, 1, &sub), 65535);   // last before first
  // A description outside the segmentation data reads as empty.
  m_env.segmentation.clear();
  const SelUnitEntry unit{0, 1, 2, 3, 0};
  Targets three({P, A, E});
  const uint16_t c = sel_target_cost(m_env, three.P.data(), 3, 0, unit, &sub);
  EXPECT_EQ(sub.left, 0);  // no phone against no phone
  EXPECT_EQ(sub.right, 255);
  EXPECT_EQ(c, sub.right + sub.group);
}

}  // namespace
