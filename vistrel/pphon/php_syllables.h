// Polish syllables and stress: the stressed vowel of each word is marked
// ("*" before the penultimate vowel, "'" before the only one, unless the
// word's codes carry their own marks), words are cut into syllables ("="
// after each), the rules that look across a word boundary are applied, and
// the codes are written in their two-character notation.
#pragma once

#include "global/syc/sykimpl.h"

// Syllabifies code_count codes into out (PHP_BUFFER bytes); scratch is a
// PHP_BUFFER-byte area. Returns the length written.
int php_syllabification(SycProcess* engine, unsigned char* out, unsigned char* scratch, const unsigned char* codes,
                        int code_count, const unsigned char* phoneme_class);
// One word (its codes, its stress mark and the blank after it) in
// scratch[0..length) rewritten with "=" after each syllable; returns the
// new length (at most PHP_BUFFER).
int php_split_syllables(unsigned char* scratch, int length, const unsigned char* phoneme_class);
// Copies length codes of in to out, applying the cross-word rules (the
// voicing of one-consonant words, g'/k' before j, k' before i, the stress
// of -liśmy and the like, and the voicing of a word's final obstruents
// before a voiced obstruent that begins the next word); in is changed as it
// goes. Returns length.
int php_cross_word_rules(unsigned char* out, unsigned char* in, int length, const unsigned char* voicing);
// The notation of count codes into out (two characters a phoneme, one a
// mark); returns its length. out holds 3 * count + 1 bytes at least.
int php_to_notation(char* out, const unsigned char* codes, int count);
