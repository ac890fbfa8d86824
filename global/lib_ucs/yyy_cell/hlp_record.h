// The helper record SYC_LNG_HLP: how the language modules pass words,
// punctuation, tags, transcriptions and sentence ends between them.
//
// A record is a 20-byte header followed by a data area of NUL-terminated
// strings. Header (host byte order): eight u16 offsets of the string
// fields, counted from the start of the data area (0 = absent), a u16
// prosody number, the u8 upper-case flag and the u8 upper-case tag. Data
// byte 0 is always 0; strings follow from offset 1. An item carries the
// header and the used part of the data area (item length = 20 + used).
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sykimpl.h"

inline constexpr int LNG_HLP_HEADER_SIZE = 20;
inline constexpr int LNG_HLP_DATA_SIZE = 1024;
inline constexpr int LNG_HLP_RECORD_SIZE = LNG_HLP_HEADER_SIZE + LNG_HLP_DATA_SIZE;  // 1044

// The string fields, in the order of their offsets in the header.
enum LngHlpField {
  HLP_WORD,
  HLP_SYNCHRO,
  HLP_PUNCT,
  HLP_EOS,
  HLP_TAG,
  HLP_XSC,
  HLP_BRACKET,
  HLP_COMMENT,
  HLP_FIELD_COUNT
};

// A whole record in memory.
struct LngHlpRecord {
  uint16_t offset[HLP_FIELD_COUNT];
  uint16_t proso;  // 65535 is the "-1" marker of the merge
  uint8_t ucase;
  uint8_t uctag;
  char data[LNG_HLP_DATA_SIZE];
};
static_assert(sizeof(LngHlpRecord) == LNG_HLP_RECORD_SIZE, "helper record layout");
static_assert(offsetof(LngHlpRecord, proso) == 16 && offsetof(LngHlpRecord, ucase) == 18 &&
                  offsetof(LngHlpRecord, uctag) == 19 && offsetof(LngHlpRecord, data) == 20,
              "helper record header");

// The cell key of a string field (hlp_keys.h).
const char* hlp_field_key(int field);

// The string of a field, or null when the field is absent, its offset lies
// at or beyond data_used (the bytes of the data area actually present), or
// no NUL ends it before data_used.
const char* hlp_field(const LngHlpRecord& record, int field, int data_used = LNG_HLP_DATA_SIZE);

// Copies an item's payload (at most a record's size) into record, zeroed
// first. Returns the number of data bytes that were present.
int hlp_record_load(LngHlpRecord* record, const SycItem& item);

// Appends the strings of a record in the order they are added.
class HlpRecordWriter {
 public:
  // Clears the header and data byte 0 (everything when clear_all).
  explicit HlpRecordWriter(LngHlpRecord* record, bool clear_all = false);

  // Whether a string of n bytes (and its NUL) still fits.
  bool fits(size_t n) const { return m_used + n + 1 <= static_cast<size_t>(LNG_HLP_DATA_SIZE); }
  // Sets field to the string s of n bytes; false, writing nothing, when it
  // does not fit.
  bool add(int field, const char* s, size_t n);
  bool add(int field, const char* s);

  // Data bytes in use (byte 0 included).
  int used() const { return static_cast<int>(m_used); }
  // The item length of the record: header and used data.
  int item_length() const { return LNG_HLP_HEADER_SIZE + used(); }
  LngHlpRecord* record() const { return m_record; }

 private:
  LngHlpRecord* m_record;
  size_t m_used = 1;
};
