// The constant tables of the Spanish module, generated at build time from
// the readable sources in data/ (sierr_tablegen): six rule tables and the
// vowel prosody records.
#pragma once

#include <cstddef>
#include <cstdint>

// Per table at most eight pairs (first code, offset in ints of the first
// rule whose first code is not below it), from the largest first code
// down; unused pairs hold (0, 0).
struct SierrRuleIndex {
  struct Pair {
    int32_t code;
    int32_t offset;
  };
  Pair pairs[8];
};

// A rule table: rules "left codes, 3000, right codes, 3000" sorted by their
// left-hand codes (a prefix first), ended by 3002.
struct SierrRuleTable {
  const int32_t* rows;
  size_t size;        // ints, the final 3002 included
  size_t rule_count;
  SierrRuleIndex index;
};

extern const SierrRuleTable sierr_lexicon;
extern const SierrRuleTable sierr_class_rules;
extern const SierrRuleTable sierr_phrasing_rules;
extern const SierrRuleTable sierr_proposition_rules;
extern const SierrRuleTable sierr_letter_rules;
extern const SierrRuleTable sierr_phone_rules;

// Durations (ms) of a vowel's two halves and its pitch at the start, the
// middle and the end.
struct SierrVowelProsody {
  int32_t first_half;
  int32_t second_half;
  int32_t pitch_start;
  int32_t pitch_middle;
  int32_t pitch_end;
};

// Record (P-1)*45 + (W-1)*15 + (S-1)*5 + (k-1) for the proposition type P
// (1-9), the prosodic word's position W (1-3), its stress position S (1-3)
// and k, the vowels from this one to the end of the prosodic word (1-5).
extern const SierrVowelProsody sierr_vowel_prosody[405];
