// The Dutch grapheme-to-phoneme module dg2p: gathers the Dutch helper
// items (SYC_NLD_HLP) of one sentence, joins their words and punctuation
// into one sentence text, runs the grapheme-to-phoneme engine over it
// (g2p_engine.h) and writes the result as one SYC_DUT_HLP item (the whole
// G2pSentence record) in front of the sentence's own items, which it
// passes on in their order, their texts in the Dutch DOS code page.
#pragma once

#include "global/syc/sykimpl.h"

SycModuleDesc dg2p_module_desc();

// The text of one sentence is cut before a token that would take it past
// this many characters; the rest of the tiers is room for the rules to
// widen it (the cut-off token starts the next sentence).
inline constexpr int DG2P_TEXT_ROOM = 600;
// The three bytes that open and close a stretch of phonetic input.
inline constexpr char DG2P_PHONETIC_MARKER[] = "\x11/+";
