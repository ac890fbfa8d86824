// The two-level word analysis: one folded German word (code page 437) read
// as the cheapest morph sequence the word grammar accepts, its phonetic
// forms joined and rewritten by the phonetic rule sets.
//
// The analysis only reads MorData; everything it writes lives in the
// caller's MorWork, which every word overwrites.
#pragma once

#include <cstdint>

#include "zadedarar/morph/mor_data.h"

struct SycTask;

inline constexpr int MOR_OP_FIELDS = 9000;
inline constexpr int MOR_BUCKETS = 64;
inline constexpr int MOR_POSITIONS = MOR_MAX_WORD + 1;
inline constexpr int MOR_STARTS = 50;
inline constexpr int MOR_PHON_POSITIONS = MOR_MAX_PHON + 1;
inline constexpr int MOR_ELEMENTS = 8;
inline constexpr int MOR_RESULT_SIZE = MOR_MAX_PHON + 1 + MOR_SYMBOL_SIZE + 1;

// The best way found to reach a position in an automaton state and a
// graphemic two-level state.
struct MorOpField {
  int32_t key;       // automaton state x 50 + two-level state
  int16_t chain;     // next op field in its hash chain
  int32_t entry;     // lexicon entry of the last morph or empty transition
  int16_t quality;   // accumulated cost
  int16_t back;      // the op field it was reached from, -1 for op field 0
  int16_t solution;  // next op field in the solution list
};

struct MorStateElement {
  int16_t state;
  int16_t from;   // index of the element at the previous position
  int32_t entry;  // lexicon entry of the pair taken
};

// The work areas of one task.
struct MorWork {
  MorOpField fields[MOR_OP_FIELDS];
  int field_count;
  int16_t heads[MOR_POSITIONS][MOR_BUCKETS];
  int16_t solutions;
  int16_t starts[MOR_POSITIONS][MOR_STARTS];
  int16_t start_count[MOR_POSITIONS];
  uint8_t word[MOR_MAX_WORD + 1];
  int start_position;
  int start_state;
  int limit;
  int pass;
  MorStateElement elements[MOR_PHON_POSITIONS][MOR_ELEMENTS];
  int16_t element_count[MOR_PHON_POSITIONS];
  int16_t previous[MOR_PHON_POSITIONS];
};

// Where the analysis reports: the task whose origin line precedes each
// message (null: messages go nowhere).
struct MorAnalysis {
  const MorData* data;
  MorWork* work;
  SycTask* task;
};

// The best and the preferred solutions of a word.
struct MorParse {
  int best;               // op field, -1 none
  int best_quality;
  int preferred;          // op field, -1 none
  int preferred_quality;
};

// Analyses a word into result (capacity MOR_RESULT_SIZE): the transcription
// and, when there is a category, a blank and its name; "" when the word
// cannot be analysed. preference: "", "+" or an exception's category.
// mode 1: a chosen category that does not start with "%" becomes the
// preference.
void mor_analyse_word(const MorAnalysis& a, const char* word, char* result, const char* preference, int mode);

// The chart passes behind mor_analyse_word.
MorParse mor_parse_word(const MorAnalysis& a, const uint8_t* word, int preferred_symbol);

// Rewrites a phoneme string with phonetic set `set`: 1 with the rewritten
// string in out (capacity out_size), 0 when the set has no solution.
int mor_apply_ptwol(const MorAnalysis& a, int set, const char* input, char* out, int out_size);
