// The records of the Dutch grapheme-to-phoneme engine.
//
// G2pSentence is the engine's whole state for one sentence and the payload
// of the SYC_DUT_HLP item that dg2p writes: one flat record that holds its
// tiers, its marks and its G2pTiers work record by value, so that the item
// stream copies it whole and whoever drops the item frees everything with
// it. Its only address is the constant rule base, which is why the item
// never leaves the process. The rule tiers are tier numbers, never
// addresses into the record. The sentence's bounds are stored explicitly
// (first, last).
//
// Positions are 1-based: position p is byte p-1 of a tier.
#pragma once

#include <cstdint>
#include <type_traits>

struct G2pRuleBase;

inline constexpr int G2P_TIER_SIZE = 1500;
inline constexpr int G2P_TIER_COUNT = 5;
inline constexpr int G2P_RULE_TIER_COUNT = 4;  // the grapheme-to-phoneme rules' tiers
inline constexpr int G2P_MAX_RULE_TIERS = 5;   // a rule base may use up to five
inline constexpr int G2P_STACK_SIZE = 20;
inline constexpr int G2P_VARIABLE_COUNT = 44;
inline constexpr int G2P_TEXT_CAPACITY = 2048;

// Symbols with a fixed meaning for the engine.
inline constexpr uint8_t G2P_END = 0;
inline constexpr uint8_t G2P_BOUNDARY = 14;
inline constexpr uint8_t G2P_OPEN_WORD = 16;
inline constexpr uint8_t G2P_WORD_BRACKET = 23;
inline constexpr uint8_t G2P_COMMA_IN = 29;
inline constexpr uint8_t G2P_OPEN_IN = 30;
inline constexpr uint8_t G2P_CLOSE_IN = 31;
inline constexpr uint8_t G2P_BLANK = 32;
inline constexpr uint8_t G2P_MORPHEME = '+';
inline constexpr uint8_t G2P_FILLER = '~';

// The work record: lookup keys and entries, the tiers.
struct G2pTiers {
  uint8_t key[40];     // packed lookup key
  uint8_t codes[40];   // lookup symbol codes
  uint8_t entry[50];   // decoded lexicon entry
  int16_t tier_end[G2P_TIER_COUNT];
  int32_t graph_word;  // bit cursor of the word graphs
  int32_t graph_bit;
  uint8_t tier[G2P_TIER_COUNT][G2P_TIER_SIZE];
  uint8_t found;  // found flag of the last lookup
};

// One choice point of the context matcher.
struct G2pChoice {
  int16_t position;
  int8_t filler_step;
  uint8_t op;  // 245, 246 or 247
  int32_t pattern;
  uint8_t tier;
  int16_t count;
};

struct G2pSentence {
  G2pTiers tiers;
  int16_t saved_position;
  int16_t match_position;
  int16_t direction;
  int16_t filler_step;
  int16_t focus_length;
  int16_t anchored;
  const G2pRuleBase* rules;
  int16_t stack_depth;
  G2pChoice stack[G2P_STACK_SIZE];
  uint8_t saved_tier[2];
  uint8_t applied;
  uint8_t symbol;
  uint8_t repeat_operand;
  int16_t repeat_max;
  int16_t rule_type;
  int16_t tail;  // G2P_TIER_SIZE at rest
  uint8_t abort;
  int16_t nesting;
  uint8_t tail_merge;
  uint8_t in_tier;   // tier buffer numbers
  uint8_t out_tier;
  int32_t body;      // current rule body position
  uint8_t bound;     // variables bound during the attempt
  uint8_t value_column;
  uint8_t rule_tier[G2P_MAX_RULE_TIERS];  // rule tier t+1 is tier buffer rule_tier[t]
  uint8_t variables[G2P_VARIABLE_COUNT + 1];   // 0: unbound
  uint8_t marks[G2P_TIER_SIZE];                // items between the words, per position
  int16_t first;  // the sentence's bounds after the run (first > last: empty)
  int16_t last;
};

static_assert(std::is_trivially_copyable_v<G2pSentence>, "the record travels as item bytes");
static_assert(sizeof(G2pSentence) < 32767, "the record fits one item");

// The tier buffer of rule tier t (1 to 4) or of buffer b.
inline uint8_t* g2p_tier(G2pSentence& s, int buffer) { return s.tiers.tier[buffer]; }
// The symbol at 1-based position p of a buffer.
inline uint8_t& g2p_at(G2pSentence& s, int buffer, int p) { return s.tiers.tier[buffer][p - 1]; }
