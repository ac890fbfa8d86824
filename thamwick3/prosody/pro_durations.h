// Segment durations: every phone of every syllable gets its "duration" (ms)
// from the dialect's duration model, shifted by the syllable's strength and
// lengthening and kept within the model's spread.
#pragma once

#include "global/libtarch/node.h"
#include "global/syc/sycdata.h"

struct SycProcess;
struct DurationModel;

// Where a phone stands in its syllable, as the weights name it (index of
// PRO_LOCATION_NAMES).
enum ProLocation : int {
  PRO_LOC_CODA_SHORT_ONSET = 0,     // "Cso"
  PRO_LOC_NUCLEUS_SHORT_ONSET = 1,  // "cSo"
  PRO_LOC_ONSET_SHORT = 2,          // "csO"
  PRO_LOC_NUCLEUS_ONSET = 3,        // "No"
  PRO_LOC_ONSET_OPEN = 4,           // "nO"
  PRO_LOC_CODA_LONG = 5,            // "Cl"
  PRO_LOC_NUCLEUS_LONG = 6,         // "cL"
  PRO_LOC_CODA_LONG_ONSET = 7,      // "Clo"
  PRO_LOC_NUCLEUS_LONG_ONSET = 8,   // "cLo"
  PRO_LOC_ONSET_LONG = 9,           // "clO"
  PRO_LOC_CODA_SHORT = 10,          // "Cs"
  PRO_LOC_NUCLEUS_SHORT = 11,       // "cS"
  PRO_LOC_NUCLEUS = 12,             // "N"
};

// The parts of a syllable the location depends on.
struct SyllableShape {
  int onsets = 0;
  bool nucleus = false;
  int codas = 0;
  bool long_coda = false;  // the first coda phone is a nasal, glide, liquid, "dh", "v" or "zh"
};

// The location of a phone at position (1 onset, 2 nucleus, other coda).
int phone_location(const SyllableShape& shape, int position);

// Sets "duration" on the phonemes of every syllable under the "syllables"
// root; phones outside syllables (pauses) are left alone.
void assign_durations(SycProcess* engine, stream* syllables, stream* phonemes, const SycStadView& view,
                      const DurationModel* model);
