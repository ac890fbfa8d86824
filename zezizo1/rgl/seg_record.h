// Segmentation records of a unit dictionary (.seg), plain and compressed.
//
// Plain record (2112 bytes, little-endian): i32 signal start at 16 and end
// at 20 (in 512-byte blocks of the part's signal), i32 indices of the
// first, middle and last mark at 36, 40 and 44, then 256 pairs (i32 mark
// position in samples, i32 voiced flag) from 64.
//
// Compressed record (its length is the distance to the next unit's
// record): i32 start at 0 and end at 4 (absolute values in bytes; the sign
// of the end gives the voicing of the last mark, 0 or more voiced), i16 h at
// 8 (its sign gives the voicing of the first mark), i16 e at 10 (inner
// marks), i16 middle at 12 (middle mark index - 1); the mark runs start at
// byte 10 + 2 |h|. A run word r >= 0 is followed by r words v, each one mark
// |v| samples after the previous one, voiced when v >= 0; a run word r < 0
// stands for -r unvoiced marks spaced by a hundredth of a second.
//
// Frame-coded dictionaries (coding 80) address their signal in 32-byte
// frames of 256 samples: start and end are frame numbers. Their compressed
// record has an i16 lead at 14 (the decoded samples before mark 0) and its
// runs start at 12 + 2 |h|; its end counts samples there: the last mark is
// at |end| - lead, and the expanded end is the unit's last frame,
// |start| + |end| / 256 + 1.
#pragma once

#include <cstdint>

#include "zezizo1/rgl/rgl_types.h"

inline constexpr int SEG_RECORD_SIZE = 2112;
inline constexpr int SEG_RECORD_MARKS = 256;
inline constexpr int SEG_BLOCK_BYTES = 512;

// A segmentation record in its plain form.
struct SegMarks {
  int64_t start;  // as stored: blocks (plain) or bytes (expanded)
  int64_t end;
  int32_t first, middle, last;  // mark indices
  int32_t lead;                  // coding 80: decoded samples before mark 0
  int32_t position[SEG_RECORD_MARKS];
  int32_t voiced[SEG_RECORD_MARKS];
};

// Reads a plain record: its header and the mark pairs from its first to its
// last mark (the unit's own; the others are left as they were). false when
// fewer than SEG_RECORD_SIZE bytes are there.
bool seg_read_plain(const uint8_t* record, int64_t size, SegMarks* out);

// Rebuilds the plain form of a compressed record of size bytes for a
// dictionary of the given sample frequency and signal coding (1, 2, 3 or
// 80). false when the record is shorter than its header or its runs, holds
// more marks than a record can, or has a negative lead.
bool seg_expand(const uint8_t* record, int64_t size, int32_t rate, int32_t coding, SegMarks* out);

// Fills a unit from a record: signal start and length in bytes by the
// dictionary's form (coding 80: frames of 32 bytes, with the first frame
// and the lead; plain: blocks of 512 bytes; compressed: bytes), its marks,
// voicing and middle index. false (unit untouched) when the indices do not
// describe 1 to 1000 marks with the middle among them, when the marks go
// backwards or leave the unit's signal, or when the signal does not fit 31
// bits.
bool seg_to_unit(const SegMarks& marks, bool compressed, int32_t coding, RglUnit* unit);
