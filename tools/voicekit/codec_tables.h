// The tables of the frame codec (coding 80) as a voice's author chooses
// them, and the ten text files that carry them: the decompression
// descriptor and its nine side files (QMLT centroids, two QVec files, QRms
// power levels, noise levels, QNF, the Huffman codes of the vectors and of
// the powers, the category sequence).
//
// Nothing here encodes speech: the tables are picked by hand, and frames
// are written from a symbolic description (frame_builder.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kvx::voicekit {

// One code of a Huffman table: the low `length` bits of `bits`, sent most
// significant first.
struct CodecCode {
  int length = 0;
  uint32_t bits = 0;
};

// The canonical prefix code of the given code lengths (shorter codes first,
// symbols in order among equal lengths). Complete when the lengths are.
std::vector<CodecCode> canonical_code(const std::vector<int>& lengths);
// The lengths of a complete code of n symbols as even as they can be: some
// of floor(log2 n) bits, the rest one bit longer.
std::vector<int> balanced_lengths(int n);
// Fixed-length codes of 2^bits symbols: symbol k is k on `bits` bits.
std::vector<CodecCode> fixed_code(int bits);

// A category's quantiser: its centroids, its vectors per region and their
// dimension, its noise level (Q15 as a fraction) and its vector codes
// (symbol s = sum of digit_i x Q^(L-1-i); no codes: no MLT table).
struct CodecCategory {
  std::vector<double> centroids;
  int vectors = 0;
  int dimension = 0;
  double noise = 0.0;
  std::vector<CodecCode> codes;
};

// The power codes of one region: symbol k stands for values[k] (the first
// region's absolute level index, the others' differences).
struct CodecPowerTable {
  std::vector<CodecCode> codes;
  std::vector<int> values;
};

struct CodecTables {
  int pa = 256, pb = 1000, pc = 512, pd = 1000;
  int regions = 16;  // R
  int width = 16;    // W, coefficients per region
  std::vector<CodecCategory> categories;  // category c = index c
  std::vector<double> levels_db;          // QRms power levels
  std::vector<CodecPowerTable> powers;    // one per region
  std::vector<double> qnf;
};

// Category numbers of the standard tables.
enum : int {
  kCodecFine = 0,     // Q 4 {0, .5, 1, 2}, 8 vectors of 2, 4-bit codes
  kCodecMedium = 1,   // Q 3 {0, 1, 2}, 4 vectors of 4, one canonical code of 81
  kCodecCoarse = 2,   // Q 2 {0, 1}, 4 vectors of 4, 4-bit codes
  kCodecWide = 3,     // Q 2 {0, 1}, 2 vectors of 8, 8-bit codes
  kCodecSilent = 4,   // no vectors, no codes: zero coefficients
  kCodecNoisy4 = 5,   // as coarse, zero digits filled with noise 0.25
  kCodecNoisy8 = 6,   // as wide, zero digits filled with noise 0.5
  kCodecNoise = 7,    // noise 0.7 only
};

// The tables the tests and the synthetic voice use: R = 16 regions of
// W = 16 coefficients (Pa 256, Pb 1000, Pc 512, Pd 1000); the eight
// categories above; 32 power levels 2.5 x i dB; region 0's powers on 5
// bits (levels 0..31), the others' differences by one canonical code
// (0 on one bit, +-1..+-15 and -16 on five or six).
CodecTables standard_codec_tables();

// The symbol of `value` in a power table; -1 when it has none.
int power_symbol(const CodecPowerTable& table, int value);

// The names of the decompression descriptor and its nine side files for a
// dictionary base name: descriptor first, then QMLT, QNF, QRms, Huffman
// MLT, Huffman RMS, QVec 1, QVec 2, noise, sequence (the descriptor's
// order).
std::vector<std::string> codec_file_names(const std::string& base);

// The ten files (name, text) for the frames whose categories are given
// (R per frame, in .ana order).
std::vector<std::pair<std::string, std::string>> codec_files(const CodecTables& tables, const std::string& base,
                                                             const std::vector<std::vector<int>>& frame_categories);

}  // namespace kvx::voicekit
