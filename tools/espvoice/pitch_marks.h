// Pitch marks of a recording. The synthesiser speaks at a flat pitch, so
// its voiced stretches are periodic with one known period: a mark goes on
// each glottal peak (the extreme of the waveform's stronger polarity),
// found period by period near where the previous peak predicts it. The
// phones the table calls unvoiced (and the silence) get no glottal marks,
// only plain ones every 10 ms so that every stretch of a unit has its
// periods.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/espvoice/recording.h"
#include "tools/festvox/label_table.h"
#include "tools/voicekit/voice.h"

namespace kvx::espvoice {

inline constexpr int kUnvoicedStep = kVoiceRate / 100;

// The period and polarity of a voice's glottal pulses.
struct Pulse {
  int period = 0;      // samples
  int polarity = 1;    // +1: peaks are maxima, -1: minima
};

// The pulse of a steady voiced stretch [start, end): the period from the
// autocorrelation's peak between 60 and 400 Hz, the polarity of the larger
// extremes. Period 0 when the stretch is too short or silent.
Pulse measure_pulse(const std::vector<int16_t>& samples, int start, int end);

// Marks of the whole recording, strictly increasing; voiced marks on the
// glottal peaks of the voiced rows' stretches.
std::vector<voicekit::Mark> place_marks(const Recording& recording, const festvox::LabelTable& table,
                                        const Pulse& pulse);

}  // namespace kvx::espvoice
