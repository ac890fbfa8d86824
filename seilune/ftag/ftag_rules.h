// The word rules of the French tagger: the splitter that cuts a word
// record into its parts, the join of an elided word with the next one,
// the re-spelling of a word and the break keys of long sentences. Texts
// are Windows-1252, in buffers of FTAG_TEXT_SIZE bytes.
//
// The ucase byte of a part: bits 0-2 the liaison class of its last letter
// (1 s x, 2 z, 3 d t, 4 n, 5 r, 6 g, 7 p), 0x08 a hyphen follows, 0x10 a
// hyphen precedes, bits 5-7 its case class (0x00 lower, 0x40 capital
// initial, 0xE0 all capitals, 0x60 one character not lower, 0x80 lower
// initial and mixed rest, 0xC0 capital initial and mixed rest).
#pragma once

#include <cstdint>

#include "global/lib_ucs/yyy_cell/hlp_record.h"

inline constexpr int FTAG_TEXT_SIZE = 1024;
inline constexpr int FTAG_MOST_PARTS = 36;

// Sets the case class of text into bits 5-7 of ucase (an empty text leaves
// it).
int ftag_case_class(const char* text, int ucase);
// Sets the liaison class of text's last letter into bits 0-2 of ucase.
int ftag_liaison_class(const char* text, int ucase);

// Cuts the word of a record into part records (at most 36) written to
// parts; 0 when the record stays whole (also for a word of more parts).
int ftag_split(const LngHlpRecord& record, LngHlpRecord* parts);

// Joins an elided word (ending in an apostrophe, or "siy") with the next
// word into joined; false when no rule joins them.
bool ftag_join(const char* word, const char* next, char* joined, int* uctag, int* ucase);

// Re-spells word (in place); true when the word, its uctag or its ucase
// changed. mode is fullTypography: 1 keeps accents, 0 works unaccented.
bool ftag_retag(char* word, int* uctag, int* ucase, const char* next, int mode);

// The break key of (text, next1, next2): the words matched (0 to 3), the
// 4-digit key in key ("0000" when none).
int ftag_break_key(const char* text, const char* next1, const char* next2, char key[5]);
