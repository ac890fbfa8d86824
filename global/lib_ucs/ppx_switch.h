// The reading-style switches of the pre-processing scanners.
//
// The text front end turns every switch item into a word of the word
// buffer ("\u", "\S+", "\D+{dmy}", "\N+{dig}", "\emotion{7}" ...); the
// scanners' shared switch rules (yyppxdef/ppx_switch_rules.lf) match such
// a word with the blank after it and apply it to the reading mode with
// these functions. text is the whole match, length its length.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ppx_reading_mode.h"

// The start condition a switch asks the scanner for.
enum class PpxSwitchCondition {
  kKeep,        // no change
  kInitial,     // S level below 3
  kSpellWords,  // S level 3 ("+"): letters spelled, punctuation read
  kSpellAll,    // S level 4 ("++"): every character spelled
};

// "\N+{fmt}", "\D+{order}" and the general switch "\x" or "\X<level>".
PpxSwitchCondition ppx_switch(PpxReadingMode* mode, const char* text, size_t length);
// "\S<level>" read inside a spelling condition.
PpxSwitchCondition ppx_spelling_switch(PpxReadingMode* mode, const char* text, size_t length);
// "\emotion{d}".
void ppx_emotion_switch(PpxReadingMode* mode, const char* text, size_t length);
