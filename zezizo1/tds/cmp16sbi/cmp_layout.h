// Static-data layouts of the frame codec's files (little-endian).
//
// A frame-coded dictionary (coding 80) names a decompression descriptor;
// the descriptor names nine side files. Every file is loaded once per
// engine instance and kept in static data, so a saved static-data file
// carries them; the decoder of each channel reads them through these
// layouts when it initialises.
//
// Decompression descriptor: a 4640-byte record in the initialisation
// segment. Nine file names, 512 bytes each, NUL-terminated, at byte
// 512 x slot (the slots below), then i16 parameters:
//   4608 Pb   4610 Pc   4612 Pa   4614 Pd   4616 R   4618 W
//   4620 copy of Pa   4626 copy of Pb
//   4622, 4624, 4628, 4636: four values the decoder does not use
// Coefficients per frame K = Pa x Pb / 1000, transform length
// M = Pd x Pc / 1000, R coded regions of W coefficients.
//
// Side files: one block each, in the execution segment, starting with the
// 8-byte header u32 byte count (of what follows), u32 0. After it:
//   sequence    i16 frames F, i16 bytes per frame E, i16 x 3 header values,
//               i16 0, then F x E category bytes (two 4-bit categories a
//               byte, the first region in the high nibble)
//   QMLT        i16 N, i16 0, then N records of 72 bytes: i16 centroid[32]
//               (Q13), i16 centroid count d, i16 vectors per region,
//               i16 vector dimension, i16 first-QVec value
//   QVec 1, 2   i16 count, i16 0, then the values read (QVec 1: one per
//               record; QVec 2: dimension and vectors per record); the
//               loaders also write them into the QMLT records
//   QRms        i16 level[32] (power levels), i16 count, i16 0 x 3 (72 bytes)
//   noise       i16 count, i16 0, then count i16 levels (Q15)
//   QNF         i32 count, then count i16 values
//   Huffman MLT i32 T, i32 size[16], i32 lengths[16], i32 codes[16], then
//               the arrays (i32 each); lengths[t] and codes[t] are offsets
//               from the segment's base (0 for an empty table)
//   Huffman RMS i32 T, i32 size[16], i32 kept[16], i32 lengths[16],
//               i32 codes[16], i32 values[16], then the arrays of the kept
//               entries (i32 each), offsets as above
#pragma once

#include <cstddef>
#include <cstdint>

struct SycProcess;
struct SycStad;

// Source position named by the codec's messages.
inline constexpr const char* CMP_SOURCE_INIT = "zezizo1/tds/cmp16sbi/init";

// The decompression descriptor record.
inline constexpr int CMP_DESC_SIZE = 4640;
inline constexpr int CMP_NAME_SLOT = 512;
inline constexpr int CMP_FILE_COUNT = 9;

// Name slots of the descriptor record, in slot order.
enum CmpSlot : int {
  CMP_SLOT_QMLT = 0,
  CMP_SLOT_QNF = 1,
  CMP_SLOT_QRMS = 2,
  CMP_SLOT_HUFF_MLT = 3,
  CMP_SLOT_HUFF_RMS = 4,
  CMP_SLOT_QVEC1 = 5,
  CMP_SLOT_QVEC2 = 6,
  CMP_SLOT_SEQUENCE = 7,
  CMP_SLOT_NOISE = 8,
};

// Parameters of the descriptor record (byte offsets of i16 values).
enum CmpDescField : int {
  CMP_DESC_PB = 4608,
  CMP_DESC_PC = 4610,
  CMP_DESC_PA = 4612,
  CMP_DESC_PD = 4614,
  CMP_DESC_R = 4616,
  CMP_DESC_W = 4618,
  CMP_DESC_PA_COPY = 4620,
  CMP_DESC_SPARE_1 = 4622,
  CMP_DESC_SPARE_2 = 4624,
  CMP_DESC_PB_COPY = 4626,
  CMP_DESC_SPARE_3 = 4628,
  CMP_DESC_SPARE_4 = 4636,
};

// The header of every side-file block.
inline constexpr size_t CMP_BLOCK_HEADER = 8;

// Sizes the decoder is built for.
inline constexpr int CMP_COEFFICIENTS = 256;    // K
inline constexpr int CMP_TRANSFORM = 512;       // M
inline constexpr int CMP_FRAME_BYTES = 32;
inline constexpr int CMP_FRAME_BITS = 256;
inline constexpr int CMP_FRAME_SAMPLES = 256;
inline constexpr int CMP_MAX_CENTROIDS = 32;
inline constexpr int CMP_MAX_LEVELS = 32;
inline constexpr int CMP_MAX_TABLES = 16;
inline constexpr int CMP_MAX_CATEGORIES = 16;   // a category is a nibble
inline constexpr int CMP_NOISE_CATEGORY = 7;    // regions filled with noise only
inline constexpr int CMP_FIRST_NOISY = 5;       // categories from here fill zero digits with noise
inline constexpr int CMP_MAX_CODE_LENGTH = 32;  // a code value is a 32-bit number

// Sequence block.
inline constexpr size_t CMP_SEQ_FRAMES = 0;
inline constexpr size_t CMP_SEQ_BYTES = 2;
inline constexpr size_t CMP_SEQ_HEAD = 4;
inline constexpr size_t CMP_SEQ_DATA = 12;

// QMLT block and records.
inline constexpr size_t CMP_QMLT_COUNT = 0;
inline constexpr size_t CMP_QMLT_RECORDS = 4;
inline constexpr size_t CMP_QMLT_RECORD = 72;
inline constexpr size_t CMP_QMLT_D = 64;
inline constexpr size_t CMP_QMLT_VECTORS = 66;
inline constexpr size_t CMP_QMLT_DIMENSION = 68;
inline constexpr size_t CMP_QMLT_QVEC1 = 70;

// QVec, noise and QNF blocks: a count, then the values.
inline constexpr size_t CMP_LIST_COUNT = 0;
inline constexpr size_t CMP_LIST_VALUES = 4;

// QRms block.
inline constexpr size_t CMP_QRMS_SIZE = 72;
inline constexpr size_t CMP_QRMS_COUNT = 64;

// Huffman records.
inline constexpr size_t CMP_HUFF_COUNT = 0;
inline constexpr size_t CMP_HUFF_SIZES = 4;
inline constexpr size_t CMP_HMLT_LENGTHS = 4 + 4 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HMLT_CODES = 4 + 8 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HMLT_RECORD = 4 + 12 * CMP_MAX_TABLES;   // 196
inline constexpr size_t CMP_HRMS_KEPT = 4 + 4 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HRMS_LENGTHS = 4 + 8 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HRMS_CODES = 4 + 12 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HRMS_VALUES = 4 + 16 * CMP_MAX_TABLES;
inline constexpr size_t CMP_HRMS_RECORD = 4 + 20 * CMP_MAX_TABLES;   // 324

// A loaded side-file block: its bytes after the header and their count.
struct CmpBlock {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // segment offset of data[0], to check the offsets stored in the block
  int32_t base_offset = 0;

  bool has(size_t at, size_t bytes) const { return data != nullptr && at <= size && bytes <= size - at; }
  // The bytes at a segment offset stored in the block when count entries of
  // entry bytes lie inside it, else null.
  const uint8_t* at_offset(int32_t offset, size_t count, size_t entry) const;
};

// The block of a loaded side file (empty unless the record is loaded).
CmpBlock cmp_block(SycProcess* engine, const SycStad* stad);
// The descriptor record of a loaded descriptor (initialisation segment),
// or null.
const uint8_t* cmp_descriptor_record(SycProcess* engine, const SycStad* stad);
