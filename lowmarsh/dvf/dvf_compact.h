// Compaction of four aligned tiers and their values: what is no phoneme
// goes and its value stays with a phoneme.
//
//   1. The marks * ' " - % ~ < go; a mark's value goes to the next
//      position (to the previous one when the mark ends the string).
//   2. A group between square brackets, or between two backslashes, folds
//      into the position before it (into the next one when it opens the
//      string), its values summed there; a group left open empties the
//      string.
//   3. A repeated character folds into the one before it, values summed.
//
// The four tiers stay aligned with each other and with the values: a
// position kept keeps its codes in every tier. An auxiliary operation of
// the prosodic rule pass; its chain does not call it.
#pragma once

#include <cstdint>

// The tiers are NUL-terminated at the same position (tier 0's end rules);
// values holds one value per position. Compacts them in place and returns
// the new length (every tier NUL-terminated there).
int dvf_tiers_compact(uint8_t* tier0, uint8_t* tier1, uint8_t* tier2, uint8_t* tier3, int16_t* values);
