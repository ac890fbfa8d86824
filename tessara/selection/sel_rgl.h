// After the search: the voice's unit rewrite rules (the "UNITES" rules of
// its concatenation-rule file) may replace the diphone chosen for a pair
// of phones by the diphone of another pair, and every unit still missing is
// replaced by a stand-by diphone, so that every request names recorded
// units.
#pragma once

#include <string>
#include <vector>

#include "tessara/selection/sel_search.h"

inline constexpr const char* SEL_SOURCE_RGL = "tessara/selection/sel_rgl";

// A unit to rewrite: the target of its first phoneme and its label, the
// names (at most two characters) of the phonemes it covers.
struct SelUnitLabel {
  SelTarget* target = nullptr;
  std::vector<std::string> names;
};

// The rules and replacements over the buffer; *entries: the number of
// units handed to the rules. 1, or 0 after a message.
int sel_apply_unit_rules(const SelSearch& s, std::vector<SelEntry>& buffer, int* entries);

// The rewritten labels of the units (two-phoneme units only are rewritten).
// 1, or 0 when memory fails (reported).
int sel_rules_apply(const SelSearch& s, const std::vector<SelUnitLabel>& units, std::vector<SelUnitLabel>* out);

// A unit rule's pattern matched against phone codes from position 0.
int sel_rule_match(const RuleEnv& env, const int* codes, int length, const Rule* rule);

// True when the pair of names has a tree in the access data; its root's
// first unit, when it has units, fills the request area.
bool sel_lookup_diphone(const SelSearch& s, const std::string& first, const std::string& second, SelRequest* area);

// Fills the request area from the first diphone of the access data (by
// second phone, then first); false when there is none.
bool sel_replace_missing(const SelSearch& s, SelRequest* area);
