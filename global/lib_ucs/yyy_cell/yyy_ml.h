// The multi-layer record SYC_MULTI_LAYER (kind 960) of the unit-selection
// back end, its builders, and operations on arrays of item headers.
//
// A record describes one layer event: a word, a group, a silence, a
// punctuation, a sentence end, a syllable, a phoneme block or a chunk
// opening or closing. Layout (1044 bytes, host byte order): u16 offsets of
// the word, its transcription, tag and comment (counted from offset 18; a
// word record has its word at data offset 1), i16 chunk number, two bytes
// of layer flags, the stress bits, the upper-case flag and tag, a zero
// byte, the u16 value of an end event; then the data area: byte 18 is 0
// and the record's text starts at offset 19. The item length is the text's
// length plus 22, or 4 x n + 29 for a phoneme block of n points.
//
// Every builder clears the whole record first. A builder that returns the
// item leaves the payload in the caller's record, unless take is 1: then
// the item owns a copy. The put builders write the item with SycPut. A
// text or phoneme block whose item would not fit the record is refused: a
// level-2 message, and the builder returns a SYC_NULL item (the put
// builders write nothing and return 0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "global/syc/sykimpl.h"

inline constexpr int SYC_ML_RECORD_SIZE = 1044;
inline constexpr int SYC_ML_HEADER_SIZE = 18;
inline constexpr int SYC_ML_TEXT_OFFSET = 19;

// Layer flags A.
enum : uint8_t {
  ML_A_WORD_END = 0x01,
  ML_A_GROUP_BEGIN = 0x02,
  ML_A_GROUP_END = 0x04,
  ML_A_SIL_BEGIN = 0x08,
  ML_A_SIL_END = 0x10,
  ML_A_PUNCT_BEGIN = 0x20,
  ML_A_PUNCT_END = 0x40,
  ML_A_EOS_BEGIN = 0x80,
};
// Layer flags B.
enum : uint8_t {
  ML_B_EOS_END = 0x01,
  ML_B_SYLL_BEGIN = 0x02,
  ML_B_SYLL_END = 0x04,
  ML_B_PHONO = 0x08,
  ML_B_PHONO_END = 0x10,
  ML_B_CHUNK_BEGIN = 0x20,
  ML_B_CHUNK_END = 0x40,
};

struct SycMultiLayer {
  uint16_t word;     // 1 in a word record
  uint16_t xsc;
  uint16_t tag;
  uint16_t comment;
  int16_t chunk;     // chunk-begin records; -1 none
  uint8_t flags_a;
  uint8_t flags_b;
  uint8_t stress;    // bits 0-1 of a syllable end
  uint8_t ucase;
  uint8_t uctag;     // 12 in punctuation records
  uint8_t zero;
  uint16_t value;    // value of an end event
  char data[SYC_ML_RECORD_SIZE - SYC_ML_HEADER_SIZE];  // data[0] is 0, text from data[1]
};
static_assert(sizeof(SycMultiLayer) == SYC_ML_RECORD_SIZE, "multi-layer record layout");
static_assert(offsetof(SycMultiLayer, chunk) == 8 && offsetof(SycMultiLayer, flags_a) == 10 &&
                  offsetof(SycMultiLayer, value) == 16 && offsetof(SycMultiLayer, data) == SYC_ML_HEADER_SIZE,
              "multi-layer record header");

SycItem yyy_ml_word(SycTask* task, SycMultiLayer* record, const char* word, int take);
SycItem yyy_ml_word_end(SycTask* task, SycMultiLayer* record, const char* text, int take);
int yyy_ml_put_word_end(SycTask* task, SycMultiLayer* record, const char* text);
SycItem yyy_ml_group_end(SycTask* task, SycMultiLayer* record, int value, int take);
int yyy_ml_put_group_end(SycTask* task, SycMultiLayer* record, int value);
SycItem yyy_ml_sil_begin(SycTask* task, SycMultiLayer* record, const char* text, int take);
SycItem yyy_ml_sil_end(SycTask* task, SycMultiLayer* record, int value, int take);
// The helper record's punctuation (at most one character; a longer one
// becomes the single byte 0x85); a sentence end when its eos is "yes".
SycItem yyy_ml_punct_begin(SycTask* task, SycMultiLayer* record, const LngHlpRecord* helper, int take);
SycItem yyy_ml_punct_end(SycTask* task, SycMultiLayer* record, int value, int is_eos, int take);
int yyy_ml_put_syll_begin(SycTask* task, SycMultiLayer* record, const char* text);
int yyy_ml_put_syll_end(SycTask* task, SycMultiLayer* record, int stressed);
// phones: a block whose first 16-bit word is its point count n; 4 x n + 8
// bytes are copied.
SycItem yyy_ml_phono(SycTask* task, SycMultiLayer* record, const void* phones, int take);
SycItem yyy_ml_phono_end(SycTask* task, SycMultiLayer* record, const char* text, int take);
SycItem yyy_ml_chunk_begin(SycTask* task, SycMultiLayer* record, int chunk, int take);
SycItem yyy_ml_chunk_end(SycTask* task, SycMultiLayer* record, const char* text, int take);

// Arrays of item headers (items, count, capacity). An item moved into the
// array is cleared at its source.

// Moves item to slot count when there is room; the new count (count
// unchanged when full: the item stays where it was).
int yyy_items_append(SycItem* items, int count, int capacity, SycItem* item);
// Copies slot index to *out when count is not 0, index is below count and
// count does not exceed capacity; otherwise *out is left as it was.
void yyy_items_get(const SycItem* items, int count, int capacity, SycItem* out, int index);
// With count not 0 and below capacity and index below capacity: shifts
// slots index .. count - 1 up by one, puts a copy of item at index, clears
// the slot after the new last item when it lies within the capacity, and
// returns count + 1; otherwise returns count.
int yyy_items_insert(SycItem* items, int count, int capacity, const SycItem* item, int index);
// With index at most count and count below capacity: moves item into slot
// index (replacing what was there) and returns 0; otherwise returns count.
int yyy_items_put(SycItem* items, int count, int capacity, SycItem* item, int index);
