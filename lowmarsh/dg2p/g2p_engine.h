// The Dutch grapheme-to-phoneme engine: a rewrite-rule machine over the
// aligned tiers of a G2pSentence (g2p_sentence.h) driven by a compiled rule
// base (g2p_rule_base.h).
//
// A rule set runs over a region between two boundaries (14): it counts the
// symbols of tier 0 (a rule whose key symbols are absent is not tried),
// then takes its rules in order, each scanning the region as its type says
// and rewriting a focus between a left and a right context, or calling a
// numbered step on it (another rule set, a lexicon, a special operation).
// The text behind a step's focus is parked at the tail of the buffers while
// the step runs; a rewrite that would reach the parked tail aborts the
// sentence, which then comes out empty.
#pragma once

#include <cstdint>

#include "lowmarsh/dg2p/g2p_rule_base.h"
#include "lowmarsh/dg2p/g2p_sentence.h"

// Prepares a record for a run: the tiers filled with blanks, the marks
// zeroed, no sentence.
void g2p_clear(G2pSentence& s);

// Runs the rule base's run order over positions start to length of the
// text in tier 0 (tier 1 first becomes a copy of tier 0 over the text);
// length follows the rules' changes and is start-1 after an abort. Sets the
// sentence's bounds. Returns 0.
int g2p_run(G2pSentence& s, const G2pRuleBase& rules, int16_t start, int16_t& length);

// Runs one rule set over the region start to end (1-based, inclusive); end
// follows the changes. 1 when at least one rule applied.
int g2p_apply_rules(G2pSentence& s, int set, int16_t start, int16_t& end);

// The steps of the rule bytecode (steps 0 to 62; null: no step).
extern const G2pStepFn g2p_standard_steps[G2P_STEP_COUNT];

// Moves positions from..to of the four rule tiers and the marks by delta
// positions (the caller has checked the room).
void g2p_shift(G2pSentence& s, int from, int to, int delta);
