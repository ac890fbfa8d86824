// Stage 3 of the English prosody module: accent and boundary prediction.
//
// Gives every word a prominence ("strength"), walks the utterance word by
// word and syllable by syllable asking the prediction trees (pro_trees.h)
// for breaks, boundary tones, pauses, accents, strengths and lengthening,
// inserts pause phonemes at the edges and at breaks, and finally keeps one
// bitonal accent per phrase and gives every phrase an accent.
//
// Keys written: on words "strength" (int); on syllables "accent" (int,
// 1 "H*", 2 "L*", 3 "L+H*", 4 "L*+H", 5 "H+L*", 6 "H+!H*"), "strength"
// (real), "lengthen" (real, last syllable of each word) and "boundary"
// (int, 1 "H-", 2 "L-", 3 "H-L%", 4 "L-L%", 5 "H-H%", 6 "L-H%"; last
// syllable of a word followed by a break); on pause phonemes "label" ("#"
// or "^") and "duration" (real, ms).
#pragma once

#include "global/libtarch/node.h"

struct SycProcess;
class ProsodyCellPool;
struct ProWordSequence;

inline constexpr int PRO_INITIAL_PAUSE_MS = 50;
inline constexpr int PRO_FINAL_PAUSE_MS = 500;

// Directions of insert_pause (the link cursor modes of libtarch).
inline constexpr int PRO_BACKWARD = 0;
inline constexpr int PRO_FORWARD = 1;

void predict_prosody(SycProcess* engine, stream* syntax, stream* punctuation, stream* words, stream* syllables,
                     stream* phonemes, ProsodyCellPool* pool);
// The same over the word sequence of words already read (ProWordSequence::read
// with the same syntax and syllables).
void predict_prosody(const ProWordSequence& seq, stream* words, stream* syllables, stream* phonemes,
                     ProsodyCellPool* pool);

// From the link cursor of the "phonemes" root, finds the next phoneme in
// the direction. When it is a pause ("#" or "^") its "duration" becomes ms,
// unless keep_existing. Otherwise a new pause phoneme (label, ms) goes in:
// before the found phoneme when searching forwards from the root's head
// (the utterance start), right after the cursor's phoneme when searching
// forwards from it, right after the found phoneme when searching
// backwards; at the end when no phoneme is found. Returns 1, or 0 when
// memory runs out.
int insert_pause(stream* phonemes, ProsodyCellPool* pool, const char* label, int ms, int direction,
                 bool keep_existing);
