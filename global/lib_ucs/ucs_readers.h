// The reading callbacks that a language's scanner supplies to the text
// utilities, and the output bound every reading keeps.
//
// A reader appends spoken words to output (capacity cap, terminator
// included, never written past) and returns the number of words it added.
#pragma once

#include <cstddef>

// A reading never lets its output grow to this many characters.
inline constexpr size_t UCS_READING_BOUND = 1020;

// The capacity to hand a reader so that the output stays below the bound.
inline size_t ucs_reading_cap(size_t cap) { return cap < UCS_READING_BOUND ? cap : UCS_READING_BOUND; }

// Reads a number given as its digits; the two integers and two strings are
// the caller's reading options, passed through.
using UcsNumberReader = int (*)(char* output, size_t cap, const char* digits, int option_a, int option_b,
                                const char* text_a, const char* text_b);
// Reads a number as an ordinal with the caller's table of ordinal words.
using UcsOrdinalReader = int (*)(char* output, size_t cap, const char* digits, const char* const* table, int option_a,
                                 int option_b);
// Reads a word.
using UcsWordReader = int (*)(char* output, size_t cap, const char* word);
