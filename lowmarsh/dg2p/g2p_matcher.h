// The pattern matcher of the grapheme-to-phoneme engine: matches a rule's
// focus pattern forward, its left context backward and its right context
// forward, with backtracking over the choice points of the optional
// blocks (245), the alternatives (246) and the counted groups (247), at
// most G2P_STACK_SIZE open at once. Fillers are stepped over wherever a
// symbol is read (but by a literal filler); the boundary is matched only by
// a literal boundary.
#pragma once

#include "lowmarsh/dg2p/g2p_sentence.h"

struct G2pMatch {
  int focus_end = 0;    // the focus's last position (start - 1: empty focus)
  int replacement = 0;  // bytecode position of the replacement
};

// Matches the three patterns of a rule whose bytecode continues at pc: the
// focus starts at position start, its pattern is read from pattern_at on
// (start + 1 after a key symbol); lo and hi are the region's boundaries.
// The variables bound on the way stay bound on success.
bool g2p_match_rule(G2pSentence& s, int pc, int start, int pattern_at, int lo, int hi, G2pMatch* match);

// The bytecode position after the pattern element at pc (an operator and
// its operands; a whole block for 244 to 247). -1 when the bytecode ends
// first.
int g2p_skip_element(const uint8_t* blob, int size, int pc);
