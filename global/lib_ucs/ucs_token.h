// Tokenising of blank-separated and markup strings.
//
// Blanks are space, tab, CR and LF. A markup group is a token that starts
// with "[" or "{" and runs to its closing bracket. Functions that copy into
// a caller's buffer take its capacity and cut what does not fit; their
// results count the text read, whatever was cut.
#pragma once

#include <cstddef>

bool ucs_is_blank(char c);

// Skips blanks, copies the next token (a markup group up to and including
// its closing bracket, or to the end of the text when it has none; else up to
// the next blank) and returns the characters consumed: the leading blanks,
// the token and the blanks after it.
size_t ucs_next_token(char* buffer, size_t cap, const char* text);

// Copies the first blank-delimited word; returns the characters consumed
// (leading blanks, the word, the following blanks). An empty or all-blank
// text gives an empty word and consumes up to its end.
size_t ucs_first_word(char* buffer, size_t cap, const char* text);

// Number of words of a markup string; markup groups are skipped and not
// counted.
int ucs_count_words(const char* markup);

// 1 plus the number of non-blank runs that follow a blank.
int ucs_word_count(const char* text);
// The number of non-blank runs that follow a blank (0 for a single word).
int ucs_extra_words(const char* text);

// Copies the text without its trailing blanks. Returns the length of the
// result before any cut (>= cap: the copy was cut).
size_t ucs_copy_trim(char* buffer, size_t cap, const char* text);

// Inserts the word and a blank at the start of the text in buffer, then
// removes trailing blanks. Same result as ucs_copy_trim.
size_t ucs_prepend_word(char* buffer, size_t cap, const char* word);
// Inserts the text at the start of the text in buffer. Same result as
// ucs_copy_trim; a cut drops the end of the old text.
size_t ucs_prepend(char* buffer, size_t cap, const char* text);

// Removes every occurrence of sub from text in place; returns the count.
int ucs_remove_all(char* text, const char* sub);
// Removes every character of the set from text in place; returns the count.
int ucs_remove_chars(char* text, const char* set);
// Length of the initial run of text made of characters of the set.
size_t ucs_span(const char* text, const char* set);

// True when c (not NUL) is one of the characters of the set.
bool ucs_in_set(char c, const char* set);
// Position of c in the set, -1 when absent (or when c is NUL).
int ucs_set_index(char c, const char* set);
