// The last step of the English prosody module: the phonemes of an utterance
// written as SYC_PHO items (timed segments with pitch changes), pauses as
// short pause phonemes around SYC_SIL items, a syllable mark before each
// syllable that does not begin its word, and the kept items in their place.
#pragma once

#include <cstdint>

#include "global/libtarch/node.h"

struct SycTask;
struct EproContext;

inline constexpr int PHO_MAX_SEGMENT = 10;
inline constexpr int PHO_HEADER_BYTES = 8;
inline constexpr int PHO_SEGMENT_BYTES = 4;
inline constexpr int EPRO_OUTPUT_BUDGET = 150;  // items a call writes before it stops after a word

// Where a phoneme stands: its rank (from 1) in its syllable and the
// syllable's phoneme count, the syllable's rank in its word and the word's
// syllable count. All 0 for a phoneme in no syllable; the word values 0 for
// a syllable in no word.
struct SyllablePosition {
  int phoneme;
  int phonemes;
  int syllable;
  int syllables;
};

// Writes the utterance from the "phonemes" cursor on, stopping after a word
// once more than 150 items were written (the forced-processing flag then
// stays set). The phonemes' pitch is the one the module's pitch stage kept.
// At its end the task is reset. Both note a flush point.
void epro_output(SycTask* task, EproContext* context);

// Writes the phoneme under the stream's cursor, its pitch read from its
// cell; the items written (0 to 3).
// With prosody kind 7 its label is written as it is, otherwise through the
// output label map.
int put_phoneme(SycTask* task, stream* phonemes, int prosody_kind);

// The position of the phoneme under the cursor of phonemes.
SyllablePosition syllable_position(stream* words, stream* syllables, stream* phonemes);

void put_silence(SycTask* task, int ms);
void put_syllable_mark(int counter, SycTask* task);
