// The Windows-1251 character sets of the Russian pre-processor: the sets
// its name tables (rppr_texts.h) are parallel to, and the language record
// of the shared scanner frame.
#pragma once

#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// A-Z, A-Ya, then U+0403 U+0409 U+040A U+040C U+040F U+045E U+0408 U+0490 Yo U+0404 U+0407 U+0406 U+0405 (71); the small letters at the
// same positions.
extern const char rppr_upper_letters[];
extern const char rppr_lower_letters[];
// The small Latin consonants and the Cyrillic consonants of both cases;
// the Latin vowels and the Cyrillic vowels of both cases.
extern const char rppr_consonants[];
extern const char rppr_vowels[];
// The symbols (71) and the arithmetic signs (10).
extern const char rppr_symbol_set[];
extern const char rppr_math_set[];

extern const PpxCharsets rppr_charsets;
extern const PpxLanguage rppr_language;
