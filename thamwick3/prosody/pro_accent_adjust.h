// The last pass of accent prediction: one bitonal accent per phrase (the
// last one; earlier ones become H* or L*), and an accent on every phrase
// that has none or ends in a question rise (H-H%).
#pragma once

#include "global/libtarch/node.h"
#include "thamwick3/prosody/pro_word_sequence.h"

void adjust_accents(const ProWordSequence& seq, stream* syllables);
