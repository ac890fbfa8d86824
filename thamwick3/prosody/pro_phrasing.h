// Stage 2 of the English prosody module: prosodic phrasing.
//
// Marks the heads of phrases, groups the words into prosodic constituents
// (function words with their content words, small phrases together, verbs
// with their neighbours), chains the constituents of the utterance and gives
// every word the strength of the boundary after it. Word keys written:
// "syntax_index", "head" (only when not 0: 1 noun, 2 verb, 3 adjective,
// 4 adverb head, -1 function word), "break_type" (the form of the smallest
// constituent holding the word and the next one: 0 higher constituent,
// 1 attaching group, 2 basic group) and "break_index" (its size).
#pragma once

#include "global/libtarch/node.h"

struct SycProcess;
class ProsodyCellPool;
struct ProWordSequence;

// Values of "head".
inline constexpr int PRO_HEAD_NOUN = 1;
inline constexpr int PRO_HEAD_VERB = 2;
inline constexpr int PRO_HEAD_ADJECTIVE = 3;
inline constexpr int PRO_HEAD_ADVERB = 4;
inline constexpr int PRO_HEAD_FUNCTION = -1;

// Runs the phrasing over the structure built by the input stage. The
// constituents are working data of the stage; only the word keys remain.
// The pool is not drawn on.
void phrase(SycProcess* engine, stream* syntax, stream* punctuation, stream* words, stream* syllables,
            ProsodyCellPool* pool);
// The same over the word sequence of words already read (ProWordSequence::read
// with the same syntax and syllables), which phrasing leaves valid.
void phrase(const ProWordSequence& seq, stream* words);
