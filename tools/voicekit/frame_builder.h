// Frames of the frame codec (coding 80) written bit by bit from a symbolic
// description, for tables chosen by hand (codec_tables.h): no encoder
// exists, so the tests and the synthetic voice say what each region holds.
//
// A frame is 256 bits, most significant bit of byte 0 first: the power code
// of every region (region r from power table r), then per region by its
// category: nothing for category 7; otherwise V vector codes from the
// category's table, the symbol being sum digit_i x Q^(L-1-i), each nonzero
// digit followed by its sign bit (1 negative); zeros after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/voicekit/codec_tables.h"

namespace kvx::voicekit {

// Bits written most significant first.
class BitWriter {
 public:
  void put(uint32_t bits, int length);
  void bit(bool one) { put(one ? 1u : 0u, 1); }
  size_t size() const { return m_bits.size(); }
  // The bits in bytes, zero-padded to total_bits.
  std::string bytes(size_t total_bits) const;

 private:
  std::vector<uint8_t> m_bits;
};

// One vector: its L digits (missing ones are 0) and which are negative.
struct CodecVector {
  std::vector<int> digits;
  std::vector<bool> negative;
};

struct CodecRegion {
  int category = kCodecSilent;
  int power = 0;                     // symbol of the region's power table
  std::vector<CodecVector> vectors;  // up to V; missing ones are symbol 0
};

struct CodecFrame {
  std::vector<CodecRegion> regions;  // R of them
};

// The symbol of a vector of a category (its digits in base Q).
int vector_symbol(const CodecCategory& category, const CodecVector& vector);

// The bits of a frame, however many (a category without codes writes no
// vectors). Throws std::invalid_argument when the tables cannot code it (a
// symbol without a code, a digit beyond the centroids, vectors given for a
// category without codes).
BitWriter frame_bits(const CodecTables& tables, const CodecFrame& frame);
// The 32 bytes of a frame; throws as frame_bits does, and when the frame
// passes 256 bits.
std::string build_frame(const CodecTables& tables, const CodecFrame& frame);

// The categories of a frame (its sequence entries).
std::vector<int> frame_categories(const CodecFrame& frame);

// A frame whose regions all take `category` with absolute power level
// indexes `levels` (one per region; the power symbols come from the
// differences), no vectors.
CodecFrame plain_frame(const CodecTables& tables, int category, const std::vector<int>& levels);

// A frame holding one nonzero coefficient, k, with centroid index `digit`
// of category kCodecFine at power level `level`; every other region is
// silent at level `floor`.
CodecFrame tone_frame(const CodecTables& tables, int k, int digit, int level, int floor = 0);

}  // namespace kvx::voicekit
