// The pitch contour of an utterance: straight-line targets across the parts
// of each voiced syllable, and what each phoneme reads of them (its start
// value and the corners inside it).
#pragma once

#include <cstddef>
#include <vector>

struct SycProcess;

inline constexpr int F0_MAX_CHANGES = 3;  // change points a phoneme keeps

// A straight line from (start_time, start_f0) to (end_time, end_f0), ms and
// Hz.
struct F0Target {
  double start_f0;
  double end_f0;
  double start_time;
  double end_time;
};

// Times of a voiced syllable (ms from the utterance start).
struct F0SyllableTimes {
  double start;
  double end;
  double nucleus_start;  // both 0 without a nucleus
  double nucleus_end;
};

// The F0 a phoneme carries: its start value and up to three change points,
// each a value and its place as a fraction of the phoneme's duration.
struct F0PhonemePitch {
  double f0;
  int changes;
  double value[F0_MAX_CHANGES];
  double place[F0_MAX_CHANGES];
};

// Appends the targets of a syllable with tree values q[0..4] (onset, two
// halves of the nucleus, coda); when its first target starts where the last
// one before ends, both values at that point become their average. Targets
// of no length are reported and not stored.
void f0_add_syllable_targets(SycProcess* engine, const F0SyllableTimes& times, const int* q,
                             std::vector<F0Target>* targets);

// Reads the contour for phonemes given in order by start and duration;
// *next is the first target not yet passed (0 for the first phoneme).
F0PhonemePitch f0_read_phoneme(SycProcess* engine, const std::vector<F0Target>& targets, size_t* next, double start,
                               double duration);
