// The prominence of every word ("strength", 8 to 23) from its class, its
// place in its constituent and the words after it: the first step of
// accent and boundary prediction.
#pragma once

#include <vector>

#include "global/libtarch/node.h"
#include "thamwick3/prosody/pro_word_sequence.h"

// Writes every word's "strength" and returns them in the order of the
// sequence.
std::vector<int> set_word_strengths(const ProWordSequence& seq, stream* words, stream* syllables);
