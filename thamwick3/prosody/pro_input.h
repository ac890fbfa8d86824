// Stage 1 of the English prosody module: the linked structure of an
// utterance (pro_streams.h) built from the helper records under the "items"
// root.
#pragma once

#include "global/libtarch/node.h"

struct SycProcess;
struct RecencyTable;
class ProsodyCellPool;

// Builds the syntax, punctuation, word, syllable and phoneme streams from
// the records under the root of items; records that became nodes of the
// structure leave "items", kept-item placeholders and garbage records stay.
// Content words get their "stack_pos" from the recency table. Nodes the
// stage creates take their cells from the pool. Returns 1 when brackets
// were left unclosed, else 0.
int build_input(SycProcess* engine, stream* items, stream* syntax, stream* punctuation, stream* words,
                stream* syllables, stream* phonemes, RecencyTable* recency, ProsodyCellPool* pool);
