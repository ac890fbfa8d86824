// Unit costs: the join weight the A* search adds per unit, the target cost
// that compares a POLYPHONE unit's recorded context, prosody and positions
// with those wanted, and the join cost between the spectral edges of two
// recorded units. Sub-costs are thresholded and weighted by the cost
// parameters (SelCostParams).
#pragma once

#include <cstdint>
#include <vector>

#include "global/appl/dicophon.h"
#include "tessara/selection/sel_types.h"
#include "tessara/selection/sgm_view.h"

// The join weight of a key: its last phone's weight over the table's
// largest weight, times 255, truncated; 0 when the largest weight is not
// above 0.
uint8_t sel_join_weight(const DicophonPhones* phones, const uint8_t* key, int length);

// A sub-cost value thresholded by a triplet: 0 up to the low threshold,
// the excess below the high one, the saturation from it on.
int sel_threshold(int x, const SelCostTriplet& t, int saturation);

// What the target cost of one candidate is made of.
struct SelSubCosts {
  uint8_t left = 0;
  uint8_t right = 0;
  uint16_t pitch = 0;
  uint16_t slope = 0;
  uint16_t duration = 0;
  uint8_t group = 0;
  uint8_t boundary = 0;
  uint8_t word = 0;
  uint8_t syllable = 0;
};

// What the costs read of the current voice.
struct SelCostEnv {
  const DicophonPhones* phones = nullptr;
  SelCostParams params{};
  std::vector<SgmData> segmentation;  // per audio part
  SgmData cost_left;                  // the .cat halves, 8 bytes per unit
  SgmData cost_right;
};

// The target cost of the unit placed at target phoneme t of the run P[0]
// .. P[n - 1] (modulo 65536); fills *sub. A unit that does not cover two
// or more phonemes of the run from t costs 65535.
uint16_t sel_target_cost(const SelCostEnv& env, SelTarget* const* P, int n, int t, const SelUnitEntry& unit,
                         SelSubCosts* sub);

// Sum of the absolute differences of two 8-byte edge vectors (0 to 2040).
uint16_t sel_vector_distance(const uint8_t* right, const uint8_t* left);
uint16_t sel_vector_distance_bytes(const uint8_t* right, const uint8_t* left);
// The join cost between unit a (its right vector) and unit b (its left
// vector), indexed in the .cat halves; 2040 when a vector is missing.
uint16_t sel_join_cost(const SelCostEnv& env, int64_t a, int64_t b);

// Processor features of CPUID leaf 1 (EDX bits 25 and 23); 0 elsewhere.
int cpu_has_sse();
int cpu_has_mmx();
