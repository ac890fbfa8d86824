// The Dutch prosodic rule pass: the sentence's five tiers run once more
// through the rewrite-rule machine of lowmarsh/dg2p with the duration
// module's own rule base (data/dvf_rules.txt, compiled by g2p_rulec) and
// steps: voicing across word boundaries, stress codes on tier 2,
// prominence codes on tier 3, intonation symbols on tier 4, and the
// prosody markup of phonetic input turned into per-phoneme durations and
// pitch points. At the end the blanks between words become '-'.
#pragma once

#include <cstdint>
#include <type_traits>

#include "lowmarsh/dg2p/g2p_engine.h"
#include "lowmarsh/dvf/dvf_record.h"
#include "lowmarsh/dvf/dvf_timing.h"

// The rule pass's record: the sentence record the rules run on, then the
// pass's outputs, which move with the tiers when the rules change their
// length.
struct DvfRulePass {
  G2pSentence s;
  int16_t durations[G2P_TIER_SIZE];  // ms per position, 0 when the markup gives none
  uint8_t counts[G2P_TIER_SIZE];     // pitch points per position
  DvfPoint points[DVF_POINT_ROOM];   // in the order of parsing
  int16_t used;
  int16_t room;
};

static_assert(std::is_standard_layout_v<DvfRulePass>, "the steps find the pass from its sentence record");

// The duration module's rule base, compiled from data/dvf_rules.txt.
extern const G2pRuleBase dvf_dutch_rules;
// Its steps (3 to 13; 1 and 2 are the engine's own).
extern const G2pStepFn dvf_steps[G2P_STEP_COUNT];
// Moves the pass's per-position outputs with the tiers.
void dvf_rule_shift(G2pSentence& s, int from, int to, int delta);

// Prepares the record for the dvf rule base: the tail at the end, no
// nesting, no abort, the variables unbound, rule tiers 1 to 5 on tiers 0
// to 4.
void dvf_rule_reset(DvfRulePass& pass, const G2pRuleBase& rules = dvf_dutch_rules);
// Rule set 13, rule set 4, the stress codes, rule set 5, then every blank
// of tier 0 between start and end becomes '-'. end follows the changes.
// Returns 1.
int dvf_rule_chain(DvfRulePass& pass, int16_t start, int16_t& end);
// The whole pass over positions 1 to length (tier 0 ends with NUL at the
// chain's end); length follows the changes. The outputs stay in pass.
int dvf_rule_pass(DvfRulePass& pass, int16_t& length, const G2pRuleBase& rules = dvf_dutch_rules);

// The stress codes of tier 2 over start..end (from the stress marks of
// tier 0). Returns 1.
uint8_t dvf_stress_codes(G2pSentence& s, int16_t& start, int16_t& end);
// Step 3: parses the prosody markup group at the focus. Returns 1.
uint8_t dvf_markup_group(G2pSentence& s, int16_t& start, int16_t& end);
