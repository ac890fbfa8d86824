// The code string of a user exception: "[/i] [part##part...] (cat cat...)"
// with phonetic parts in square brackets or replacement parts in angle
// brackets, one part and one category per word of the entry.
#pragma once

#include <cstddef>

// The part of word j (from 0) without its brackets, in out (capacity size,
// always terminated; empty when the code has no such part). True when the
// code is phonetic (square brackets), false for a replacement text.
bool exc_code_part(const char* code, int j, char* out, size_t size);

// The category of word j as the language writes it: as given for French,
// Italian, English and Polish; for German "+" or "$" when the category holds
// that character, else "%" and the category; empty for other languages.
void exc_code_category(const char* code, int j, int language, char* out, size_t size);
