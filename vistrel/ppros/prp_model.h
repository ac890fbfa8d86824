// The Polish prosody model: the phoneme table, the phoneme records of one
// stretch of text, the notation read back into codes, the phrase and
// accent marks, and the durations and pitch movements of every phoneme.
#pragma once

#include <cstddef>
#include <cstdint>

// One phoneme (or mark) of a stretch.
struct PolPhonemeRecord {
  unsigned char code;
  uint8_t duration;     // 0: not sent
  uint8_t start_pitch;
  uint8_t end_pitch;
  uint8_t position;     // position code (or the "$ after" byte while phrases are split)
  uint8_t flags;        // stress value (bits 0-1), in an "@" chunk (4), in a "^" chunk (8)
  int32_t a;            // accumulators of the model
  int32_t b;
  int32_t boundary;     // 0 inside a word, 1 at a word's end, 2 at a punctuation mark
};

// One row of the phoneme table.
struct PolPhonemeRow {
  unsigned char code;
  uint8_t vc;  // voiced
  uint8_t ns;  // nasal
  uint8_t pl;  // plosive
  uint8_t duration;
};

inline constexpr int PRP_TABLE_ROWS = 38;        // row 38 (all zero) stands for an absent code
inline constexpr int PRP_RECORDS = 3072;
inline constexpr int PRP_TEXT = 3072;
inline constexpr int PRP_TEXT_LIMIT = 1536;      // the phoneme string of a stretch stays within this

// The built-in table text, its parser, and the row of a code (38 when the
// code is not among the 38 rows).
extern const char* const pprp_phoneme_table_text;
void pprp_read_phoneme_table(PolPhonemeRow table[PRP_TABLE_ROWS + 1], const char* text);
int pprp_phoneme_row(unsigned char code, const PolPhonemeRow table[PRP_TABLE_ROWS + 1]);
// The two-character output name of a row (row 38: "# ").
const char* pprp_output_name(int row);

// The notation read back into codes (out holds PRP_TEXT bytes); the codes
// written.
int pol_parse_notation(unsigned char* out, const char* text);
// Records from a text (capacity records at most, less one); the count.
int pprp_build_records(PolPhonemeRecord* records, int capacity, unsigned char* text, int length);
// The text of codes with phrase and accent marks (out holds PRP_TEXT
// bytes); its length.
int pprp_phrase_marks(unsigned char* out, const unsigned char* codes, int count, const unsigned char* phoneme_class);

// The model on count records; returns count.
int pprp_prosody(PolPhonemeRecord* records, int capacity, int count, const PolPhonemeRow* table);
int pprp_punct_class(unsigned char c);
void pprp_phrase_durations(PolPhonemeRecord* records, int count, const PolPhonemeRow* table);
int pprp_position_codes(PolPhonemeRecord* records, int count);
uint8_t pprp_phoneme_duration(unsigned char code, unsigned char previous, uint8_t flags, uint8_t position,
                              const PolPhonemeRow* table);
// The pitch state of one run.
struct PprpPitch {
  float level = 65.0f;
  int offset = 0;
  int sign = 1;
};
uint8_t pprp_pitch_step(unsigned char code, int32_t a, uint8_t flags, uint8_t position, uint8_t duration,
                        PprpPitch* pitch);
// The pitch change of a record as the payload's byte: end - start modulo 256.
uint8_t pprp_pitch_change(uint8_t start, uint8_t end);
