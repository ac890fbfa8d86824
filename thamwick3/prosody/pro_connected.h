// Connected speech: the dictionary phones of an utterance turned into what
// is said in running speech (weak forms, the British r, short breaks before
// a silent h, American flaps, syllabic consonants).
#pragma once

#include "global/libtarch/node.h"

struct SycProcess;
class ProsodyCellPool;

inline constexpr int PRO_COUNTRY_AMERICAN = 850;  // any other country speaks British
inline constexpr int PRO_KIND_MRPA = 7;           // a voice that takes the MRPA phones as they stand

// Rewrites the phones under the "phonemes" root in order for the voice's
// country and prosody kind; inserted phones take their cells from the pool.
void connected_speech(SycProcess* engine, stream* words, stream* syllables, stream* phonemes, int country,
                      ProsodyCellPool* pool, int prosody_kind);
