// A recorded corpus: per utterance a wave (wav/NAME.wav), its phone labels
// (lab/NAME.lab) and a track whose frame times are its pitch marks
// (mcep/NAME.mcep: pitch-synchronous in voiced stretches, about 10 ms
// apart elsewhere). The files come from a package: every time, count and
// offset is checked before it is used, and a file that does not fit is
// refused with its name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/festvox/label_table.h"

namespace kvx::festvox {

// One labelled phone of an utterance, in samples.
struct Segment {
  int phone = 0;     // row of the label table
  int start = 0;     // first sample
  int end = 0;       // one past its last sample
  int length() const { return end - start; }
};

struct Utterance {
  std::string name;
  int rate = 0;                    // Hz
  std::vector<int16_t> samples;
  std::vector<Segment> segments;   // in order, each starting where the one before ends
  std::vector<int> marks;          // frame times in samples, strictly increasing, inside the wave
};

struct Corpus {
  int rate = 0;
  std::vector<Utterance> utterances;
};

// The files of one utterance.
struct UtteranceFiles {
  std::string_view wave;     // RIFF WAVE bytes
  std::string_view labels;   // the .lab text
  std::string_view track;    // EST track bytes
};

// Reads one utterance; false with the reason, naming the file, when a file
// is malformed, a phone is not in the table, a phone ends past the wave, or
// a frame lies outside the wave or on the sample of the frame before it.
bool read_utterance(const std::string& name, const UtteranceFiles& files, const LabelTable& phones,
                    Utterance* out, std::string* error);

// Reads every utterance of folder, in name order: each wav/NAME.wav with
// its lab/NAME.lab and mcep/NAME.mcep. False with the reason when a file is
// missing or refused, the waves differ in their rate, or there is no
// utterance.
bool read_corpus(const std::string& folder, const LabelTable& phones, Corpus* corpus, std::string* error);

}  // namespace kvx::festvox
