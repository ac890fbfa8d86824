// The frame codec of frame-coded diphone dictionaries (coding 80).
//
// A unit's signal is a run of 32-byte frames, one per 256 output samples.
// Each frame carries, for R regions of W transform coefficients, the
// regions' powers and their vector indexes, Huffman-coded; which quantiser a
// region uses (its category, 0..15) comes from the dictionary's category
// sequence, indexed by the frame's number. The coefficients are rebuilt
// from the centroid and power tables and turned into samples by an inverse
// modulated lapped transform (cmp_imlt.h).
//
// Life of a decoder (one per channel and dictionary, owned by the signal
// module): tds_cmp_access at open locates the descriptor and its nine side
// files in the dictionary's directory; tds_cmp_load loads the files (static
// data shared by the engine's channels); tds_cmp_init checks them and builds
// the decoder's own trees and tables; cmp_decode decodes frames;
// tds_cmp_unload gives the files back. The record itself goes with its
// owner.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/syc/sycdata.h"
#include "zezizo1/tds/cmp16sbi/cmp_layout.h"
#include "zezizo1/tds/cmp16sbi/huffman_dec.h"

struct SycTask;

// The side files, in the order they are located, loaded and released.
enum CmpFile : int {
  CMP_FILE_SEQUENCE,
  CMP_FILE_QMLT,
  CMP_FILE_QRMS,
  CMP_FILE_HUFF_RMS,
  CMP_FILE_HUFF_MLT,
  CMP_FILE_NOISE,
  CMP_FILE_QVEC1,
  CMP_FILE_QVEC2,
  CMP_FILE_QNF,
};

// One category's quantiser (a QMLT record as the decoder uses it).
struct CmpCategory {
  std::array<int16_t, CMP_MAX_CENTROIDS> centroid{};  // Q13
  int16_t count = 0;      // Q: centroids, the radix of vector indexes
  int16_t vectors = 0;    // V: vectors per region
  int16_t dimension = 0;  // L: coefficients per vector
};

// The power codes of one region: a tree whose symbol k stands for values[k].
struct CmpRmsTable {
  CmpHuffTree tree;
  int32_t kept = 0;
  std::vector<int32_t> values;
};

// How the coefficients of a region are rebuilt in the current frame.
enum class CmpRegionFill : uint8_t { kCoded, kZero };

struct CmpDecoder {
  // Who uses it, for the messages.
  SycProcess* engine = nullptr;
  SycTask* task = nullptr;
  std::string module;
  std::string descriptor;  // the descriptor's path

  // Descriptor parameters.
  int16_t pa = 0, pb = 0, pc = 0, pd = 0;
  std::array<int16_t, 4> unused{};
  int regions = 0;       // R
  int width = 0;         // W, coefficients per region
  int coefficients = 0;  // K = Pa x Pb / 1000
  int transform = 0;     // M = Pd x Pc / 1000

  // The side files (CmpFile order) and their state.
  std::array<SycStad*, CMP_FILE_COUNT> files{};
  bool loaded = false;
  bool initialised = false;

  // Read from the side files at init.
  int frames = 0;  // F, frames of the category sequence
  int sequence_bytes = 0;  // E, sequence bytes per frame
  std::array<int16_t, 3> sequence_head{};
  const uint8_t* sequence = nullptr;  // F x E category bytes (static data)
  int categories = 0;  // N, QMLT records
  std::array<CmpCategory, CMP_MAX_CATEGORIES> category{};
  std::vector<int16_t> levels;  // QRms power levels
  std::vector<int16_t> noise;   // noise level per category (Q15)
  std::vector<CmpHuffTree> mlt_trees;   // vector codes, per category
  std::vector<CmpRmsTable> rms_tables;  // power codes, per region
  int max_vector = 0;  // the longest vector dimension
  int bytes_per_frame = CMP_FRAME_BYTES;
  int overlap_length = 0;  // M / 4

  // Per-frame working data.
  std::array<int16_t, CMP_COEFFICIENTS> region_of{};  // coefficient -> region, -1 none
  std::array<uint8_t, CMP_FRAME_BITS> bits{};
  std::array<int64_t, CMP_COEFFICIENTS> power{};      // power index per region
  std::array<CmpRegionFill, CMP_COEFFICIENTS> fill{};  // per region
  std::array<uint16_t, CMP_COEFFICIENTS> digit{};
  std::array<int8_t, CMP_COEFFICIENTS> sign{};
  std::array<int16_t, CMP_COEFFICIENTS> coefficient{};
  std::vector<uint16_t> vector_digits;  // max_vector entries
  std::array<int16_t, CMP_TRANSFORM> output{};
  std::array<int16_t, CMP_COEFFICIENTS> overlap{};
  uint32_t noise_counter = 0;  // position in the noise signs, this channel's own

  CmpDecoder() = default;
  ~CmpDecoder();
  CmpDecoder(const CmpDecoder&) = delete;
  CmpDecoder& operator=(const CmpDecoder&) = delete;
};

// Locates the descriptor `name` in `directory`, loads it (initialisation
// segment), checks that it fits the decoder and locates its nine side files
// in the same directory. Null after a message naming `module`.
std::unique_ptr<CmpDecoder> tds_cmp_access(SycProcess* engine, SycTask* task, const char* module, const char* name,
                                           const char* directory);
// Loads the nine side files (execution segment). 1, or 0 after a message
// (the files loaded before the failing one are given back).
int tds_cmp_load(CmpDecoder* decoder);
// Checks the loaded files against each other and builds the decoder's
// trees, tables and buffers; does nothing when already done. 1, or 0 after
// a message.
int tds_cmp_init(CmpDecoder* decoder);
// Gives the side files back (with release set, unloads the data no one
// else uses) and drops what init built.
void tds_cmp_unload(CmpDecoder* decoder, int release);

// Fills table[0..K-1] with the region of each coefficient: i / W for
// i < R x W, -1 after. Returns R.
int cmp_region_table(int16_t* table, int k, int r, int w);

// Decodes frame_count frames, the first at `frames` (frame_bytes bytes from
// there), numbered from first_frame in the category sequence, into output,
// 256 samples a frame, stopping before a frame whose samples would pass
// sample_count. The number of samples written, or -1 when the frames lie
// beyond the bytes given or beyond the sequence (nothing written).
int cmp_decode(CmpDecoder* decoder, const uint8_t* frames, size_t frame_bytes, int16_t* output, int frame_count,
               int sample_count, int first_frame);
