// The Brazilian Portuguese word record SYC_BRZ_HLP (kind 83): 657 bytes that
// bgra fills with the word, its given transcription and its class, bfon with
// the phoneme tokens, syllables and stress, and the prosody module reads.
//
//   offset  size  field
//        0    51  word, NUL-terminated
//       51   251  transcription (bgra) / phoneme tokens (bfon)
//      302   353  phoneme tokens grouped by syllable
//      655     1  stressed syllable from the end (0 last ... 3 undetermined)
//      656     1  grammatical class 0..13
//
// The record is read and written through these functions only, never as a
// struct.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int BRZ_WORD_OFFSET = 0;
inline constexpr int BRZ_WORD_SIZE = 51;
inline constexpr int BRZ_XSC_OFFSET = 51;
inline constexpr int BRZ_XSC_SIZE = 251;
inline constexpr int BRZ_PHON_OFFSET = 302;
inline constexpr int BRZ_PHON_SIZE = 353;
inline constexpr int BRZ_STRESS_OFFSET = 655;
inline constexpr int BRZ_CLASS_OFFSET = 656;
inline constexpr int BRZ_RECORD_SIZE = 657;
static_assert(BRZ_WORD_OFFSET + BRZ_WORD_SIZE == BRZ_XSC_OFFSET && BRZ_XSC_OFFSET + BRZ_XSC_SIZE == BRZ_PHON_OFFSET &&
                  BRZ_PHON_OFFSET + BRZ_PHON_SIZE == BRZ_STRESS_OFFSET && BRZ_CLASS_OFFSET + 1 == BRZ_RECORD_SIZE,
              "the fields of the kind-83 record follow one another");

// True when size bytes hold a whole record whose three text fields each end
// with a NUL inside their size (records can come from a client's \raw
// text).
bool brz_valid(const uint8_t* record, int size);

// The fields of a valid record.
inline char* brz_word(uint8_t* record) { return reinterpret_cast<char*>(record + BRZ_WORD_OFFSET); }
inline char* brz_xsc(uint8_t* record) { return reinterpret_cast<char*>(record + BRZ_XSC_OFFSET); }
inline char* brz_phon(uint8_t* record) { return reinterpret_cast<char*>(record + BRZ_PHON_OFFSET); }
inline const char* brz_word(const uint8_t* record) { return reinterpret_cast<const char*>(record + BRZ_WORD_OFFSET); }
inline const char* brz_xsc(const uint8_t* record) { return reinterpret_cast<const char*>(record + BRZ_XSC_OFFSET); }
inline const char* brz_phon(const uint8_t* record) { return reinterpret_cast<const char*>(record + BRZ_PHON_OFFSET); }
inline int brz_stress(const uint8_t* record) { return record[BRZ_STRESS_OFFSET]; }
inline int brz_class(const uint8_t* record) { return record[BRZ_CLASS_OFFSET]; }

// Writers: each text is cut to its field and NUL-ended.
void brz_set_word(uint8_t* record, const char* text);
void brz_set_xsc(uint8_t* record, const char* text);
void brz_set_phon(uint8_t* record, const char* text);
inline void brz_set_stress(uint8_t* record, int stress) { record[BRZ_STRESS_OFFSET] = static_cast<uint8_t>(stress); }
inline void brz_set_class(uint8_t* record, int klass) { record[BRZ_CLASS_OFFSET] = static_cast<uint8_t>(klass); }

// Fills a whole record: the word, empty transcription and phoneme fields,
// the stress and the class.
void brz_fill(uint8_t* record, const char* word, int stress, int klass);
