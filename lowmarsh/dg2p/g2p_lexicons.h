// The Dutch lexicons of the grapheme-to-phoneme engine and its compound
// splitter: eight exception lexicons of packed keys (steps 16, 17, 18, 19,
// 30, 31, 34 and 61), three counted word graphs (W1 and W2 for the
// compound splitter, W3 for the word lookup of step 21) and the compound
// automaton over the parts' word classes.
//
// The tables come as one lexicon image (g2p_lexicon_image.h) that dg2p
// loads once per process; without it every lookup misses.
#pragma once

#include <cstdint>

#include "lowmarsh/dg2p/g2p_sentence.h"

struct SycProcess;
struct G2pLexiconImage;

// Loads the lexicon image named by the resources (once per process; a
// missing or damaged image is reported once and every lookup then misses).
void g2p_lexicons_attach(SycProcess* engine);
// The image in use (null: none).
const G2pLexiconImage* g2p_lexicons();
// Uses an image for the lookups (the tests' own; null: none).
void g2p_lexicons_use(const G2pLexiconImage* image);

// Step n of an exception lexicon (16, 17, 18, 19, 30, 31, 34, 61).
uint8_t g2p_exception_lookup(int step, G2pSentence& s, int16_t& start, int16_t& end);
// Step 21: the word of the region in W3, bracketed on a hit, with the
// clean-up of its leading and trailing characters on a miss.
uint8_t g2p_word_lookup(G2pSentence& s, int16_t& start, int16_t& end);
// Step 32: the region cut into parts found in W1 or W2 whose word classes
// the compound automaton accepts.
uint8_t g2p_compound_split(G2pSentence& s, int16_t& start, int16_t& end);

// Whether the compound automaton accepts a sequence of word-class letters
// (J L N P S V).
bool g2p_compound_accepts(const char* classes);
