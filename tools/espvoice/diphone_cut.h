// A diphone cut out of a recording: from the middle of its first phone to
// the middle of its second, both at pitch marks. A vowel is cut at its
// steadiest period in its middle half (the mark where the periods before
// and after it differ least) that is not much weaker than the strongest
// there, any other phone at the mark nearest its middle; the unit's
// middle mark is the mark nearest the phones' boundary.
#pragma once

#include <vector>

#include "tools/espvoice/pitch_marks.h"
#include "tools/espvoice/recording.h"
#include "tools/festvox/label_table.h"
#include "tools/voicekit/voice.h"

namespace kvx::espvoice {

// Where a diphone was cut, in the recording's samples.
struct Cut {
  PhoneSpan left;
  PhoneSpan right;
  int start = 0;    // the unit's first sample (a mark inside left)
  int middle = 0;   // its middle mark
  int end = 0;      // its last sample (a mark inside right)
};

// Cuts the diphone of spans left and right (consecutive spans of the
// recording); false when a phone holds no mark to cut at or no mark lies
// between the two cuts.
bool cut_diphone(const Recording& recording, const std::vector<voicekit::Mark>& marks, const Pulse& pulse,
                 const festvox::LabelTable& table, size_t left, voicekit::Unit* unit, Cut* cut);

}  // namespace kvx::espvoice
