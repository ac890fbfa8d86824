// Readers of the Russian pre-processor for amounts written with signs:
// phone numbers, fractions of one digit, and the marks that hand an
// abbreviation on to the Russian module. Windows-1251; every reading is
// bounded by its output's capacity.
#pragma once

#include <cstddef>

// A phone number (8 903 005-07-09, +7 (903) 123-45-67, 123-45-67) read group
// by group: each group's leading zeros as ноль, the rest as its digits.
void rppr_read_phone(char* out, size_t cap, const char* text);

// A fraction of one digit over 2 to 10 (1/2, 2/3) read as Russian says it
// (одна вторая, две трети); false when the text is none.
bool rppr_read_fraction(char* out, size_t cap, const char* text);

// The mark of an abbreviation (г., проф., Рис.): ъ and its letters in lower
// case, without its full stop.
void rppr_abbreviation_mark(char* out, size_t cap, const char* text);
