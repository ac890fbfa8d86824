// Polish grapheme-to-phoneme transcription: one word's normalised letters
// (ISO-8859-2) become one-byte phoneme codes (php_codes.h), after the
// chunk class of the chink dictionary and, where the exception dictionary
// has the word or a prefix of it, its ready transcription.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sykimpl.h"

// Dictionary rows: count rows of width bytes each, NUL-padded lines of the
// dictionary text, with their lengths.
struct PhpRows {
  const char* rows = nullptr;
  const int32_t* lengths = nullptr;
  int count = 0;
  int width = 0;
  const char* row(int i) const { return rows + static_cast<ptrdiff_t>(i) * width; }
};

// Sizes of the transcription buffers and the limits the steps keep.
inline constexpr int PHP_BUFFER = 1024;
inline constexpr int PHP_OUTPUT_LIMIT = 974;   // output positions and input letters
inline constexpr int PHP_WORK_OFFSET = 8;      // blanks of left context before the word
inline constexpr int PHP_LETTER_LIMIT = PHP_BUFFER - PHP_WORK_OFFSET;

// Appends the normalised form of one byte of a word at letters[position]
// (lower case; q as k, v as w, x as k s) and returns the next position;
// the buffer holds PHP_BUFFER bytes and nothing is written past it.
int php_normalise_letter(unsigned char* letters, int position, unsigned char byte);

// Appends the codes of the word (count normalised letters) at
// out[position] and returns the position after them. out and work hold
// PHP_BUFFER bytes; the caller fills work with blanks. Messages go to
// engine (may be null).
int php_transcribe(SycProcess* engine, unsigned char* out, int position, unsigned char* work,
                   const unsigned char* letters, int count, const unsigned char* letter_class,
                   const PhpRows& exceptions, const PhpRows& chinks);
