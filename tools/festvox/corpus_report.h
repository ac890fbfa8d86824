// What festvox prints about a voice cut from a corpus: its coverage (the
// instances and those set aside, the diphones present, with three
// instances or more, and those whose every instance was set aside), each
// cell filled from a stand-in pair and each cell left empty, and the join
// figures (join_quality.h) of the voice beside those of the same voice
// cut from each diphone's first instance.
#pragma once

#include <string>

#include "tools/festvox/corpus_voice.h"

namespace kvx::festvox {

std::string corpus_report(const LabelTable& phones, const CorpusCut& cut, const CorpusCut& first_instances);

}  // namespace kvx::festvox
