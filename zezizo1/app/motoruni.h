// The unit motor: rewrites diphone requests with the unit rules of a rule
// base.
#pragma once

#include <vector>

#include "zezizo1/app/motorpho.h"

inline constexpr const char* RULE_SOURCE_MOTORUNI = "zezizo1/app/motoruni";

// A request for one unit: its phones and the work record of its first phone.
struct UnitRequest {
  int count = 0;
  int phones[APP_UNIT_MAX_PHONES] = {};
  PhonemeWork* work = nullptr;
  bool wildcard = false;  // made for a wildcard unit
};

// Offers a pair of phones to every unit rule in file order; each rule whose
// focus matches rewrites the pair from its first two body objects ("$..."
// keeps that position's phone, a label sets its index, -1 for no phone).
void unit_rules_apply(const RuleEnv& env, int pair[2]);

// Copies every request into the results, two-phone requests rewritten by
// the unit rules. 1, or 0 when memory fails.
int unit_motor(const RuleEnv& env, const std::vector<UnitRequest>& requests, std::vector<UnitRequest>* results);
