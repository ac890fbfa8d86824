// The unit search over a closed buffer: the context pass that places every
// phoneme in its group, word and syllable from the multi-layer records,
// the A* search for the cheapest segmentation of the phoneme string into
// recorded units (unit types 0 and 2; type 3 with a pre-selection
// threshold), and the Viterbi pass of POLYPHONE voices that picks one
// recorded unit per segment by target and join costs. Consecutive units
// share their boundary phoneme.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "global/syc/sykimpl.h"
#include "tessara/selection/access_tree.h"
#include "tessara/selection/sel_cost.h"
#include "tessara/selection/sel_types.h"
#include "zezizo1/app/motorpho.h"

inline constexpr const char* SEL_SOURCE_A_STAR = "tessara/selection/a_star";
inline constexpr const char* SEL_SOURCE_VITERBI = "tessara/selection/sel_viterbi";

// One buffered item; SYC_PHO entries carry their target.
struct SelEntry {
  SycItem item{};
  std::unique_ptr<SelTarget> target;
};

// What the search and the rewrite rules read of the current voice.
struct SelVoiceView {
  int unit_type = 0;
  const DicophonPhones* phones = nullptr;
  AccessBlock access;
  SelCostEnv costs;          // phones, cost parameters, segmentation, .cat halves
  SelParams params;
  const RuleEnv* rules = nullptr;
};

struct SelSearch {
  SycProcess* engine = nullptr;
  SycTask* task = nullptr;
  const SelVoiceView* voice = nullptr;
};

// A candidate unit of the A* search.
struct SelCandidate {
  std::vector<SelUnitEntry> units;  // none for a missing unit
  std::vector<uint8_t> key;
  int16_t count = 0;                // 0 for a missing unit
  uint8_t length = 2;
  int32_t first_unit = 0;           // the access node's first-unit index
};

// Gives every phoneme target its positions from the multi-layer records.
void sel_context_pass(std::vector<SelEntry>& buffer);

// The whole search over the buffer's phonemes: 1, or 0 on failure.
int sel_search(const SelSearch& s, std::vector<SelEntry>& buffer);
// The A* search over P[0] .. P[n - 1]: 1, or 0 (memory, or no path).
int astar_search(const SelSearch& s, SelTarget* const* P, int n);
// The candidates starting at phoneme start, longest key first; false when
// memory fails.
bool astar_candidates(const SelSearch& s, SelTarget* const* P, int n, int start, std::vector<SelCandidate>* out);
// The Viterbi pass (unit type 3): 1, or 0 when memory fails.
int sel_viterbi(const SelSearch& s, SelTarget* const* P, int n);
// The number of candidates a slot keeps of a node's u units.
int sel_candidate_count(const SelParams& params, int units);
