// The dialect pass: each phone keeps its label in "phoneme" and its "label"
// is rewritten into the context-marked variant the output map knows ("$",
// "_" and "|" marks, dark l, r-coloured r).
#pragma once

#include "global/libtarch/node.h"

struct SycProcess;

// For a voice of prosody kind 7 (MRPA phones) the labels are only kept in
// "phoneme", so that the output still finds each phone's voicing.
void dialect_labels_british(SycProcess* engine, stream* words, stream* syllables, stream* phonemes,
                            int prosody_kind);
void dialect_labels_american(SycProcess* engine, stream* words, stream* syllables, stream* phonemes,
                             int prosody_kind);
