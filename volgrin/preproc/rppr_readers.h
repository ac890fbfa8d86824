// The readers of the Russian pre-processor. The Russian pre-processor
// does not spell numbers out: its readers copy digits and put the sign
// words, "i", the fraction words and the multiplier phrase of scientific
// numbers around them; the language module reads the digit strings. Latin
// words are transliterated into Cyrillic letters.
//
// Each reader appends to the caller's output (capacity cap, terminator
// included), ends its reading with one blank and returns the number of
// words it appended (the tests return 0 or 1). Every reader stops adding
// before the output reaches UCS_READING_BOUND (1020) characters, whatever
// it is given. Texts are Windows-1251.
#pragma once

#include <cstddef>

// Every digit of text, in order, then one blank (also when there is no
// digit); 1 when a digit was appended, else 0.
int rppr_read_cardinal(char* out, size_t cap, const char* text);
// The same reading.
int rppr_read_ordinal(char* out, size_t cap, const char* text);
// A number whose thousands separator is the character given: the integer
// part, then "i" and the fraction's digits with "desyatykh" or "sotykh", or
// (more than two fraction digits) the digits one by one.
int rppr_read_decimal(char* out, size_t cap, const char* text, char separator);
// A number in scientific notation (the token without its terminator): the
// sign, the mantissa, the multiplier phrase, the exponent's sign and
// digits.
int rppr_read_scientific(char* out, size_t cap, const char* token);
// A lower-case Latin word transliterated into Cyrillic letters; characters
// other than a-z give nothing. 1.
int rppr_latin_to_cyr(char* out, size_t cap, const char* word);
// The word with Ya and Yu lower-cased (the other letters keep their case). 1.
int rppr_copy_word(char* out, size_t cap, const char* word);
// A run of Latin letters (cut to 99 characters), lower-cased,
// transliterated and copied as rppr_copy_word does. 1.
int rppr_read_word(char* out, size_t cap, const char* run);

// 1 when the word is empty or, lower-cased, holds a run of three equal
// Latin vowels (aaa, eee, iii, ooo, uuu): such words are spelled.
int rppr_is_foreign(const char* word);
// 1 when the word is one of the one-letter words B b V v Zh zh K k S s,
// which are read as words although they are consonants.
int rppr_is_short_word(const char* word);

// The readers in the shape the text utilities call them (UcsNumberReader,
// UcsOrdinalReader): both copy the digits.
int rppr_cardinal_reader(char* out, size_t cap, const char* digits, int, int, const char*, const char*);
int rppr_ordinal_reader(char* out, size_t cap, const char* digits, const char* const*, int, int);
