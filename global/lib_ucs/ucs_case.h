// Lower-casing in place for the Latin-1, Latin-2 and Windows-1251 codings,
// and the folding of apostrophe, dash and point variants.
#pragma once

#include <cstddef>

// A-Z, 0xC0-0xD6 and 0xD8-0xDE gain 32; S, OE and Z with caron become their
// small letters, Y with diaeresis becomes 0xFF.
void ucs_lower_latin1(char* text);
// A-Z, 0xC0-0xD6 and 0xD8-0xDE gain 32; the capitals of 0x8E and 0xA1-0xAF
// gain 16.
void ucs_lower_latin2(char* text);
// A-Z and 0xC0-0xDF gain 32; the Cyrillic capitals of 0x80-0xBF become their
// small letters.
void ucs_lower_cp1251(char* text);

// Over length bytes: apostrophe and accent variants become "'", dash and
// underscore variants "-", point variants ".".
void ucs_fold_punct(char* text, size_t length);
