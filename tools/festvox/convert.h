// A festvox diphone database becomes a korvex voice (voicekit::VoiceSetup,
// written with voicekit::write_voice):
//
// - phones: the label table's rows, in order (the silence first);
// - one unit per diphone whose two phones the table maps; the others are
//   listed and left out. Cell (a, b) of the access table names the unit of
//   the diphone a-b, so the silence-silence diphone is cell (0, 0);
// - a unit's signal is its LPC resynthesis (lpc_synth.h) from its first
//   frame's mark to its last, times one gain for the whole database,
//   rounded to 16-bit linear samples (plain segmentation); its marks are
//   the frame marks, its middle mark the index's middle frame; a mark is
//   voiced when the half-phone its period lies in is voiced (the periods
//   before the middle mark belong to the left phone, the others to the
//   right one);
// - one gain for the database and the descriptor's pitch range from the
//   voiced periods' F0 (voice_levels.h);
// - one voice speaks the dictionary, with pitch and speed numbers 0 (the
//   prosody is taken as it is given) and an empty rule file.
#pragma once

#include <string>
#include <vector>

#include "tools/festvox/group_file.h"
#include "tools/festvox/label_table.h"
#include "tools/festvox/voice_levels.h"
#include "tools/voicekit/voice.h"

namespace kvx::festvox {

struct ConvertOptions {
  std::string name = "fvx16";   // the voice's and the dictionary's name
  std::string language = "unk"; // the voice table's language field; the descriptor's is the part before '.'
  char sex = 'M';               // M or F
};

struct Conversion {
  voicekit::VoiceSetup setup;
  double gain = 1.0;
  int rate = 0;
  std::vector<std::string> left_out;   // diphones with a phone the table does not map
};

// The setup of a voice of the table's phones, before its units: the
// descriptor fields of the options at rate Hz in linear coding, every cell
// empty, one voice that speaks the prosody as it is given.
void start_setup(const LabelTable& phones, const ConvertOptions& options, int rate, voicekit::VoiceSetup* setup);

// Converts every diphone of the file. False with the reason when a diphone
// cannot be read, the diphones differ in their sampling rate, a filter is
// unstable, or no diphone is left.
bool convert(const GroupFile& group, const LabelTable& phones, const ConvertOptions& options, Conversion* out,
             std::string* error);

}  // namespace kvx::festvox
