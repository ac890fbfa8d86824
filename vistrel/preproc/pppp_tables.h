// The ISO-8859-2 character sets of the Polish pre-processor: the sets its
// name tables (pppp_texts.h) are parallel to, and the language record of
// the shared scanner frame.
#pragma once

#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// A-Z, 0x8E, the ISO-8859-2 capitals in code order, and last the sharp s
// (68); the small letters at the same positions (67: the sharp s has none).
extern const char pppp_upper_letters[];
extern const char pppp_lower_letters[];
// Each consonant (82) and vowel (52) capital followed by its small letter.
extern const char pppp_consonants[];
extern const char pppp_vowels[];
// The symbols (77), the arithmetic signs (11) and the marks read aloud at
// punctuation level 1 (10).
extern const char pppp_symbol_set[];
extern const char pppp_math_set[];
extern const char pppp_bracket_set[];

extern const PpxCharsets pppp_charsets;
extern const PpxLanguage pppp_language;
