// Shares the wanted phonemes of a word out among the steps of a road.
#pragma once

#include <string>
#include <vector>

#include "tools/xsclearn/rule_runner.h"

namespace xsclearn {

using Symbols = std::vector<std::string>;

// Each chunk's share of the wanted phonemes: the wanted sequence cut, in
// order, into one piece per chunk (a piece of at most kMaxShare phonemes,
// possibly none) with the fewest edits between every chunk's phonemes and
// its piece; where that ties, phonemes a chunk does not read go to a silent
// chunk rather than to a reading one, and before that a piece that the
// chunk's grapheme is known to read (readings[i], when given: the readings
// of the rule source) wins, so that the learner can put the step right.
// Empty when the road is empty.
inline constexpr size_t kMaxShare = 4;
std::vector<Symbols> share_out(const std::vector<Chunk>& road, const Symbols& wanted,
                               const std::vector<const std::vector<Symbols>*>& readings = {});

// The edits between two phoneme sequences.
size_t edits(const Symbols& a, const Symbols& b);

}  // namespace xsclearn
