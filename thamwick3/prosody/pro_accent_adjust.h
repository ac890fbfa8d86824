// The last pass of accent prediction: one bitonal accent per phrase (the
// last one; earlier ones become H* or L*), and an accent on every phrase
// that has none or ends in a question rise (H-H%).
#pragma once

#include <climits>
#include <span>

#include "global/libtarch/node.h"
#include "thamwick3/prosody/pro_word_sequence.h"

// A syllable without an "accent" or "boundary" key.
inline constexpr int PRO_UNMARKED = INT_MIN;

// What the pass reads of an utterance, one value per word or per syllable
// of the sequence in order: each word's "strength", each syllable's
// "lex_stress", "accent" and "boundary" (PRO_UNMARKED when the key is
// absent).
struct ProAccentMarks {
  std::span<const int> word_strength;
  std::span<const int> lex_stress;
  std::span<const int> accent;
  std::span<const int> boundary;
};

// Adjusts the accents from marks the caller already holds (the prediction
// walk wrote them); only the changes are written to the syllables.
void adjust_accents(const ProWordSequence& seq, const ProAccentMarks& marks);

// The same with the marks read from the word and syllable cells.
void adjust_accents(const ProWordSequence& seq, stream* syllables);
