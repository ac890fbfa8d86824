// A recorded corpus becomes a korvex voice (voicekit::VoiceSetup):
//
// - phones: the label table's rows, in order (the silence first);
// - one unit per diphone with an instance in the corpus, the instance
//   instance_choice.h picks; its signal runs from the instance's first
//   mark to its last, times one gain for the whole voice, rounded to
//   16-bit linear samples; its marks are the track's frame times, its
//   middle mark the one nearest the phones' boundary, a period voiced when
//   the phone it lies in is;
// - the gain and the pitch range as for a converted voice (voice_levels.h);
// - a cell without an instance takes the unit of its first stand-in pair
//   (stand_ins.h) when stand-ins are given.
#pragma once

#include <string>
#include <vector>

#include "tools/festvox/convert.h"
#include "tools/festvox/corpus.h"
#include "tools/festvox/instance_choice.h"
#include "tools/festvox/instances.h"
#include "tools/festvox/stand_ins.h"

namespace kvx::festvox {

struct CorpusCut {
  voicekit::VoiceSetup setup;
  double gain = 1.0;
  int rate = 0;
  // Coverage.
  int instances = 0;
  int rejected = 0;                 // instances set aside
  int pairs_present = 0;            // diphones with an instance that can be cut
  int pairs_three_or_more = 0;      // ... with at least three
  std::vector<PhonePair> flagged;   // diphones whose every instance was set aside
  Filling filling;
};

// Cuts the voice. stand_ins may be null (empty cells stay empty). False
// with the reason when no instance can be cut.
bool cut_corpus(const Corpus& corpus, const LabelTable& phones, const StandIns* stand_ins,
                const ConvertOptions& options, ChoiceRule rule, CorpusCut* out, std::string* error);

// "a-b": the festvox names of a pair.
std::string pair_name(const LabelTable& phones, const PhonePair& pair);

}  // namespace kvx::festvox
