// Stage 5 of the English prosody module: five pitch targets per voiced
// syllable from the pitch tree, joined into a contour that every phoneme
// reads at its start ("f0") and at its corners ("f1"/"pdur1" ...).
#pragma once

#include <vector>

#include "global/libtarch/node.h"
#include "thamwick3/prosody/f0_contour.h"
#include "thamwick3/prosody/f0_features.h"

struct SycProcess;

// The timing of a syllable that holds at least one voiced phone (ms from the
// utterance start), with what the pitch features read of it.
struct SyllableTiming {
  F0SyllableTimes times;
  double voiced_end;  // end of its last voiced phone
  F0SyllableMarks marks;
};

// The records of the voiced syllables in order; the last one gets boundary 3
// when it has none.
std::vector<SyllableTiming> syllable_timings(stream* syllables, stream* phonemes);

// Sets "f0" and the change points on every phoneme; male halves the tree's
// values. Without a voiced syllable every phoneme gets 100 Hz.
void assign_f0(SycProcess* engine, stream* syllables, stream* phonemes, int male);
