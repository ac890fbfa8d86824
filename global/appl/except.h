// Phonetic alphabets and the exception item.
//
// Pronunciations travel through the engine as strings of engine phone
// codes. Users write them in their own notation (a phone is one to three
// characters ended by a double quote; the marks ' * - . = ^ | ~ stand
// alone) or in SAMPA; the functions here convert both, and build the
// SYC_EXCEPT item that carries one user exception to the pre-processors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sykimpl.h"

// SYC_EXCEPT payload: five NUL-terminated fields.
inline constexpr int EXC_CAT_OFFSET = 0;
inline constexpr int EXC_CAT_SIZE = 10;
inline constexpr int EXC_PHON_OFFSET = 10;
inline constexpr int EXC_PHON_SIZE = 768;
inline constexpr int EXC_TEXT_OFFSET = 778;
inline constexpr int EXC_TEXT_SIZE = 256;
inline constexpr int EXC_WORD_OFFSET = 1034;
inline constexpr int EXC_WORD_SIZE = 256;
inline constexpr int EXC_MARK_OFFSET = 1290;
inline constexpr int EXC_MARK_SIZE = 2;
inline constexpr int EXC_ITEM_SIZE = 1292;

// A SYC_EXCEPT item owning a new payload with the five strings (each cut
// at its field's size). A SYC_NULL item when the payload cannot be had.
SycItem exc_item_new(SycTask* task, const char* category, const char* phon, const char* text,
                     const char* word, const char* mark);

// The fields of an item's payload; "" for an item too short to hold them
// or a field without its terminator.
const char* exc_item_cat(SycItem item);
const char* exc_item_phon(SycItem item);
const char* exc_item_text(SycItem item);
const char* exc_item_word(SycItem item);
const char* exc_item_mark(SycItem item);

// Engine code of an inventory label (the first `length` characters are
// compared). Language 0 returns the label; an unknown language or label
// gives null (an unknown label is reported).
const char* phone_label_code(SycProcess* process, int language, const char* label, size_t length);

// Converts a user phonetic string into engine codes in out (capacity
// out_size, always terminated); what cannot be converted is skipped.
void phone_string_code(SycProcess* process, int language, const char* text, char* out,
                       size_t out_size);

// Converts a SAMPA string: codes go to `codes` (capacity codes_size), the
// spellings to `spelling` (capacity spelling_size) while their total length
// stays within limit. Both start empty; languages without a table leave
// them empty.
void phone_split_multi(int language, int country, const char* text, char* codes,
                       size_t codes_size, char* spelling, size_t spelling_size, size_t limit);

// Inventory queries.
int phone_code_index(int language, const char* code, size_t length);
int phone_pause_index(int language);
const char* phone_row_label(int language, int index);
const char* phone_row_code(int language, int index);

// Feature-flag conversions on a 16-bit flags word.
int phone_subclass_of(uint16_t f);
uint16_t phone_flags_for(uint16_t f, int subclass);
int phone_class_of(uint16_t f);
int phone_voicing_of(uint16_t f);
uint16_t phone_flags_set(uint16_t f, int kind);
uint16_t phone_flags_word(uint16_t f);
