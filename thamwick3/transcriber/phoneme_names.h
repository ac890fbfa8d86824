// The built-in phoneme texts of the token speller: the names of the 128
// characters and the number words, each in its British form and, where the
// American pronunciation differs, its American one. Every text ends with
// "| ".
#pragma once

// The name of a character (its low 7 bits; a to z are named as A to Z).
const char* phoneme_char_name(unsigned char byte, int country);
// The unit word of 0 to 19, the tens word of 2 to 9 (twenty to ninety).
const char* phoneme_unit_word(int n, int country);
const char* phoneme_tens_word(int tens, int country);
// The other words of numbers.
const char* phoneme_minus_word();
const char* phoneme_hundred_word();
const char* phoneme_thousand_word();
const char* phoneme_million_word(int country);
const char* phoneme_and_word();
