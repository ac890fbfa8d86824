// The compiled rule base of the grapheme-to-phoneme engine.
//
// A rule set s is the rules first[s-1] to last[s-1] (1-based). Class
// tables A and B and the value-column table have rows of 242 bytes: column
// c is symbol c+14 (the boundary is column 0). A rule's bytecode starts at
// its offset in the blob; the byte before it is its type.
#pragma once

#include <cstdint>

#include "lowmarsh/dg2p/g2p_sentence.h"

inline constexpr int G2P_CLASS_COLUMNS = 242;
inline constexpr int G2P_SET_COUNT = 64;   // rule sets 1 to 63
inline constexpr int G2P_STEP_COUNT = 63;  // steps 0 to 62

// Bytecode operators.
enum G2pOp : uint8_t {
  G2P_OP_KEEP_LENGTH = 233,
  G2P_OP_DIFFERS_VAR = 234,
  G2P_OP_TO_END = 235,
  G2P_OP_FILLERS = 236,
  G2P_OP_COUNTED = 237,
  G2P_OP_TIER_BACK = 238,
  G2P_OP_TIER = 239,
  G2P_OP_TIER_BACK2 = 240,
  G2P_OP_TIER2 = 241,
  G2P_OP_IS = 242,
  G2P_OP_IS_NOT = 243,
  G2P_OP_GROUP = 244,
  G2P_OP_OPTIONAL = 245,
  G2P_OP_ALTERNATIVES = 246,
  G2P_OP_REPEAT = 247,
  G2P_OP_VALUE_CLASS = 248,
  G2P_OP_NOT_A = 249,
  G2P_OP_IN_A = 250,
  G2P_OP_NOT_B = 251,
  G2P_OP_IN_B = 252,
  G2P_OP_VARIABLE = 253,
  G2P_OP_STEP = 254,
  G2P_OP_END = 255,
};

// Rule types.
enum G2pRuleType : int16_t {
  G2P_TIER_SELECT = 99,
  G2P_PASSED_OVER = 100,
};

// A variable: kind 4 (a class of table B), 5 (a class of table A), other
// (unrestricted), and its class.
struct G2pVariable {
  uint8_t kind;
  uint8_t klass;
};

struct G2pRule {
  int32_t offset;  // bytecode offset in the blob
  int16_t left_length;
  int16_t right_length;
  int16_t replacement_length;
  int16_t jump;        // rule-index jump on success
  int16_t group_size;  // group size, or jump on failure
  uint8_t key1;
  uint8_t key2;
};

struct G2pRuleBase;
// A step: (record, start, end) over a region; 1 when it applied.
using G2pStepFn = uint8_t (*)(G2pSentence& s, int16_t& start, int16_t& end);
// Moves what a rule base keeps per position beside the tiers (positions
// from..to by delta) when the rules change the tiers' length.
using G2pShiftFn = void (*)(G2pSentence& s, int from, int to, int delta);

struct G2pRuleBase {
  int16_t tier_count;  // rule tiers 1 to tier_count (at most G2P_MAX_RULE_TIERS)
  int16_t rule_count;
  int16_t variable_count;
  const int16_t* first;  // per set s (1 to 63) at s-1; 0: no such set
  const int16_t* last;
  const uint8_t* class_b;  // rows of G2P_CLASS_COLUMNS
  const uint8_t* class_a;
  const uint8_t* value_columns;
  int16_t class_b_rows;
  int16_t class_a_rows;
  const uint8_t* value_map;  // rows of value_map_width
  int16_t value_map_width;
  int16_t value_map_rows;
  const G2pVariable* variables;
  const G2pRule* rule;  // rule r at rule[r-1]
  const uint8_t* blob;
  int32_t blob_size;
  const G2pStepFn* steps;  // G2P_STEP_COUNT entries (null: no step)
  // The order the rule sets run in over the whole text.
  const int16_t* run_order;
  int16_t run_order_count;
  G2pShiftFn shift;  // null: nothing beside the tiers
};

// The Dutch rule base, compiled from data/nl_rules.txt at build time.
extern const G2pRuleBase g2p_dutch_rules;
