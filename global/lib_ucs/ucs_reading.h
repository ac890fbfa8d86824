// Reading helpers: they append the spoken forms of letters, digits and
// symbols, taken from a caller's names table, to a reading output.
//
// A names table holds one name per character of a set, at the character's
// position in the set. Every reading takes the output's capacity, returns
// the number of words it added (ucs_count_words of each name) and keeps the
// output below UCS_READING_BOUND characters: a name that would reach the
// bound is skipped, and so is every later name of the same reading.
#pragma once

#include <cstddef>

#include "global/lib_ucs/ppx_reading_mode.h"
#include "global/lib_ucs/ucs_readers.h"

// When character is in the set, appends names[position] (bounded by the
// capacity only) and returns its words; else 0.
int ucs_append_char_name(char* output, size_t cap, char character, const char* const* names, const char* set);
// The same for the math symbols.
int ucs_append_math_name(char* output, size_t cap, char character, const char* const* names, const char* set);

// Each character found in lower_set, else in upper_set, is replaced by
// names[position]; other characters are skipped.
int ucs_spell(char* output, size_t cap, const char* text, const char* const* names, const char* upper_set,
              const char* lower_set);
// The characters of text that are in the set, through the names.
int ucs_spell_set(char* output, size_t cap, const char* text, const char* const* names, const char* set);
// Digits through digit_names, characters of symbol_set through symbol_names,
// characters of set_b, else of set_a, through letter_names; others skipped.
int ucs_spell_mixed(char* output, size_t cap, const char* text, const char* const* letter_names, const char* set_a,
                    const char* set_b, const char* const* symbol_names, const char* symbol_set,
                    const char* const* digit_names);
// The name of each digit of text.
int ucs_append_digit_names(char* output, size_t cap, const char* text, const char* const* names);

// Appends table[n - 1], n being the decimal number number_text starts with
// (a month name by its number); returns 1, or 0 (nothing appended) when n
// lies outside 1..table_size.
int ucs_append_nth(char* output, size_t cap, const char* number_text, const char* const* table, int table_size);

// Cuts token into runs of digits and runs of letters of letter_set (other
// characters skipped): a digit run is read by the number reader and followed
// by a blank, a letter run is read by the word reader. buffer receives one
// run at a time.
int ucs_read_alnum_runs(char* output, size_t cap, char* buffer, size_t buffer_cap, const char* token,
                        const char* letter_set, UcsNumberReader number_reader, UcsWordReader word_reader);

// Reads digits as the number level and format of the mode ask: at level "+"
// with format "dig" the digits are spelled, with "ord" the ordinal reader
// reads them, otherwise the number reader; after a reader the output ends
// with a blank.
int ucs_read_number_mode(char* output, size_t cap, const char* digits, const char* const* ordinal_table, int option_a,
                         int option_b, const char* text_a, const char* text_b, const PpxReadingMode& mode,
                         UcsNumberReader number_reader, UcsOrdinalReader ordinal_reader,
                         const char* const* letter_names, const char* const* symbol_names,
                         const char* const* digit_names);

// Reads a token of letters, digits and symbols run by run: digit runs with
// ucs_read_number_mode; letter runs as a known word (known_words: sorted
// (word, reading) pairs, known_count pointers), spelled (only consonants, or
// at most two letters), with the first letter spelled before a word (a
// leading consonant pair that no word starts with) or as a word; a lone "@"
// as at_reading; other symbols spelled; %-escapes (a "%" and up to two
// characters) spelled character by character. The ordinal reader gets no
// table.
int ucs_read_token(char* output, size_t cap, const char* token, const PpxReadingMode& mode,
                   const char* const* letter_names, const char* upper_set, const char* lower_set,
                   const char* consonants, const char* vowels, const char* const* symbol_names, const char* symbol_set,
                   const char* const* digit_names, UcsNumberReader number_reader, UcsOrdinalReader ordinal_reader,
                   UcsWordReader word_reader, const char* const* known_words, int known_count, const char* at_reading);

// The first web-address prefix (ucs_charsets, in table order) that token
// begins with, whole, has readings[its index among the prefixes] appended
// and is removed from the front of token. Returns the words added (0 without
// a match).
int ucs_expand_url_prefix(char* output, size_t cap, char* token, const char* const* readings);

// The leading consonant pairs after which ucs_read_token spells the first
// letter (sorted, ended by ""), and the words it reads whole all the same.
extern const char* const ucs_consonant_pairs[];
extern const int ucs_consonant_pair_count;  // entries, the terminator included
extern const char* const ucs_consonant_pair_exceptions[];
extern const int ucs_consonant_pair_exception_count;
