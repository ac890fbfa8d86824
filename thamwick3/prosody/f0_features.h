// The feature vector the pitch tree reads for a syllable: whether a pause
// follows, the nearest boundaries before and after it, and the accents and
// boundaries of the ten syllables from 3 before to 6 after it.
#pragma once

struct SycProcess;

// What the features read of a voiced syllable.
struct F0SyllableMarks {
  double pause_before;  // ms of phonemes outside syllables before it
  int accent;           // 0 none, 1 to 6 the accent types
  int boundary;         // 0 none, 1 to 6 the boundary types
  bool lengthened;      // the syllable has a lengthening
};

// Fills features (F0_FEATURE_COUNT values, each 0 or 1) for syllable index
// of count. A nearest boundary of a type outside 1 to 6 is reported and
// leaves its six values 0.
void f0_features(SycProcess* engine, const F0SyllableMarks* syllables, int count, int index, int* features);

// A tree target for the voice: a male voice speaks at half the height plus
// 5 Hz.
inline int f0_for_voice(int hz, bool male) { return male ? hz / 2 + 5 : hz; }
