// Dequantisation tables (.tab) and the frames they code.
//
// A table (little-endian) holds its own length (u32 at 0), the analysis
// rate (u16 at 21), the number n of coefficients per frame (u8 at 23) and,
// from byte 25, one block of 6n - 41 bytes per table index: the frame factor
// h (a frame lasts h x 5 ms), n quantiser triples for a full frame and
// n - 14 for a reduced frame (coefficient 0, then 15 to n - 1). A triple is
// u8 bit width w and u16 offset; a coefficient is w bits plus the offset,
// in 16-bit unsigned arithmetic.
//
// A coded frame is a flag bit (1 full, 0 reduced) and its coefficient
// fields; a reduced frame's coefficients 1 to 14 are 0.
#pragma once

#include <cstdint>
#include <vector>

#include "tessara/hnm/hnm_bits.h"
#include "tessara/hnm/hnm_packet.h"

// Coefficients of a decoded frame.
enum : int {
  HNM_NOISE_GAIN = 0,
  HNM_HARMONIC_GAIN = 1,
  HNM_F0 = 2,          // units of 8000/65536 Hz
  HNM_HARMONIC_LSF = 3,  // 12 line spectral frequencies, units of 2 pi / 65536
  HNM_NOISE_LSF = 15,    // to n - 1
};
inline constexpr int HNM_HARMONIC_ORDER = 12;
inline constexpr int HNM_MAX_COEFS = 255;

// The coefficients per frame for an analysis rate: 2c + 19 with
// c = floor(3 x rate / 8000).
int hnm_coefs_for_rate(int rate);

// One table index's block.
struct HnmQuantiser {
  uint8_t width = 0;
  uint16_t offset = 0;
};
struct HnmBlock {
  int factor = 0;
  std::vector<HnmQuantiser> full;     // n entries
  std::vector<HnmQuantiser> reduced;  // n - 14 entries: coefficient 0, then 15 on
  int full_bits = 0;                  // coefficient bits of a full frame
  int reduced_bits = 0;
};

// A checked view of a table's bytes.
class HnmTable {
 public:
  HnmTable() = default;
  // The bytes of a whole table; valid() tells whether its header holds.
  HnmTable(const uint8_t* data, int64_t size);

  bool valid() const { return m_coefs > HNM_REDUCED_GAP; }
  int rate() const { return m_rate; }
  int coefs() const { return m_coefs; }
  int64_t size() const { return m_size; }
  const uint8_t* data() const { return m_data; }
  // The number of table indices the bytes hold (at most 64).
  int blocks() const;
  // A table index's block; false when the bytes do not hold it.
  bool block(int index, HnmBlock* out) const;
  // Frame factor of an index, 0 when the bytes do not hold it.
  int factor(int index) const;

 private:
  const uint8_t* m_data = nullptr;
  int64_t m_size = 0;
  int m_rate = 0;
  int m_coefs = 0;
};

// Bits a coded frame takes (flag included) at the reader's position, read
// from its flag; -1 past the end.
int64_t hnm_frame_bits(const HnmBitReader& bits, const HnmBlock& block);

// Dequantises count frames from the reader into out (count x n values, a
// reduced frame's coefficients 1 to 14 zero); returns count x n, or -1 when
// the bits run out.
int hnm_decode_frames(const HnmBlock& block, int coefs, HnmBitReader* bits, int count, uint16_t* out);

// Codes one frame of n coefficients with a block: full frames when `full`,
// else reduced. A value below its offset or beyond its width is clamped.
void hnm_encode_frame(const HnmBlock& block, bool full, const uint16_t* frame, HnmBitWriter* out);

