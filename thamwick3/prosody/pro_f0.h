// Stage 5 of the English prosody module: five pitch targets per voiced
// syllable from the pitch tree, joined into a contour that every phoneme
// reads at its start ("f0") and at its corners ("f1"/"pdur1" ...).
#pragma once

#include <vector>

#include "global/libtarch/node.h"
#include "thamwick3/prosody/f0_contour.h"
#include "thamwick3/prosody/f0_features.h"
#include "thamwick3/prosody/pro_node_map.h"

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

// Sets "f0" and the change points ("f1"/"pdur1" ...) in the cell of every
// phoneme; male halves the tree's values. Without a voiced syllable every
// phoneme gets 100 Hz.
void assign_f0(SycProcess* engine, stream* syllables, stream* phonemes, int male);

// The pitch stage with its working storage, kept from one utterance to the
// next: once grown to the longest utterance it allocates nothing.
class PitchStage {
 public:
  // The pitch of every phoneme as assign_f0 computes it, kept in the stage
  // (not in the cells) until the next run: the output reads it from there.
  void run(SycProcess* engine, stream* syllables, stream* phonemes, int male);
  // The pitch the last run gave phoneme, null for a node it did not see.
  const F0PhonemePitch* pitch_of(const node* phoneme) const { return m_pitch.find(phoneme); }
  // Writes the last run's pitch into the phonemes' cells.
  void write_cells() const;
  // syllable_timings; the records stay valid until the next call.
  const std::vector<SyllableTiming>& timings(stream* syllables, stream* phonemes);

 private:
  // A phoneme's timing with the entries the syllable records read.
  struct PhoneTime {
    double start;
    double duration;
    int position;
    const char* label;
  };
  void time_phones(stream* phonemes);
  void count_pauses(stream* syllables);
  void read_syllables(stream* syllables, stream* phonemes);

  std::vector<node*> m_order;  // the phonemes: the root's children in order
  NodeMap<PhoneTime> m_times;  // of every phoneme of the order
  NodeMap<double> m_pauses;    // before each syllable
  NodeMap<F0PhonemePitch> m_pitch;  // of every phoneme of the order
  std::vector<SyllableTiming> m_records;
  std::vector<F0SyllableMarks> m_marks;
  std::vector<F0Target> m_targets;
};
