// The frame decoder: bits, region powers, vector indexes, coefficients and
// the inverse transform of each frame.
//
// Bad frame data is limited, never trusted: a power index past the levels
// takes the last level; a code that runs past the frame's 256 bits zeroes
// the rest of the frame; a digit beyond a category's centroids, a region of
// a category without quantiser or without vector codes gives zero
// coefficients.
#include <algorithm>

#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"
#include "zezizo1/tds/cmp16sbi/cmp_imlt.h"
#include "zezizo1/tds/cmp16sbi/cmp_tables.h"

namespace {

// The category of region r in a frame's category bytes: two a byte, the
// first region in the high nibble.
int category_of(const uint8_t* categories, int r) {
  const uint8_t byte = categories[r / 2];
  return (r % 2 == 0) ? byte >> 4 : byte & 0x0F;
}

void unpack_bits(const uint8_t* frame, uint8_t* bits) {
  for (int i = 0; i < CMP_FRAME_BITS; ++i) bits[i] = static_cast<uint8_t>((frame[i / 8] >> (7 - i % 8)) & 1);
}

// Decodes the R region powers into cumulative level indexes. The bit
// position after them, or -1 when a code runs past the frame.
int cmp_region_rms(CmpDecoder* d) {
  int position = 0;
  int64_t index = 0;
  for (int r = 0; r < d->regions; ++r) {
    const CmpRmsTable& table = d->rms_tables[static_cast<size_t>(r)];
    const int symbol = huff_decode(table.tree, d->bits.data(), &position, CMP_FRAME_BITS);
    if (symbol < 0 || symbol >= table.kept) return -1;
    index = (r == 0 ? 0 : index) + table.values[static_cast<size_t>(symbol)];
    if (index < 0) index = 0;
    d->power[static_cast<size_t>(r)] = index;
  }
  return position;
}

// The L digits of a vector index in base Q, most significant first, by
// repeated subtraction of Q^(L-1), ..., Q, 1: the first digit takes what the
// lower ones cannot hold.
void cmp_index_digits(int symbol, int length, int radix, uint16_t* digits) {
  for (int i = length - 1; i > 0; --i) {
    digits[i] = static_cast<uint16_t>(symbol % radix);
    symbol /= radix;
  }
  if (length > 0) digits[0] = static_cast<uint16_t>(symbol);
}

// Decodes the vectors of every region from bit `position` into digits and
// signs. Returns the first coefficient left to zero because the frame's
// bits ran out (K when they did not).
int cmp_mlt_vectors(CmpDecoder* d, const uint8_t* categories, int position) {
  std::fill(d->digit.begin(), d->digit.end(), 0);
  std::fill(d->sign.begin(), d->sign.end(), 0);
  for (int r = 0; r < d->regions; ++r) {
    const int c = category_of(categories, r);
    const int base = r * d->width;
    d->fill[static_cast<size_t>(r)] = CmpRegionFill::kCoded;
    if (c == CMP_NOISE_CATEGORY) {
      std::fill_n(d->sign.begin() + base, d->width, 1);
      continue;
    }
    if (c >= d->categories || c >= static_cast<int>(d->mlt_trees.size()) ||
        d->mlt_trees[static_cast<size_t>(c)].empty()) {
      d->fill[static_cast<size_t>(r)] = CmpRegionFill::kZero;
      continue;
    }
    const CmpCategory& q = d->category[static_cast<size_t>(c)];
    const CmpHuffTree& tree = d->mlt_trees[static_cast<size_t>(c)];
    int at = base;
    for (int v = 0; v < q.vectors; ++v, at += q.dimension) {
      const int symbol = huff_decode(tree, d->bits.data(), &position, CMP_FRAME_BITS);
      if (symbol < 0) return at;
      if (symbol == 0) continue;
      cmp_index_digits(symbol, q.dimension, q.count, d->vector_digits.data());
      for (int i = 0; i < q.dimension; ++i) {
        const uint16_t digit = d->vector_digits[static_cast<size_t>(i)];
        if (digit == 0) continue;
        if (position >= CMP_FRAME_BITS) return at;
        d->digit[static_cast<size_t>(at + i)] = digit;
        d->sign[static_cast<size_t>(at + i)] = d->bits[static_cast<size_t>(position++)] != 0 ? -1 : 1;
      }
    }
  }
  return d->coefficients;
}

// Rebuilds the K coefficients from the digits, signs, powers and tables;
// those from zero_from on are 0.
void cmp_coefficients(CmpDecoder* d, const uint8_t* categories, int zero_from) {
  const CmpTables& t = cmp_tables();
  const int last_level = static_cast<int>(d->levels.size()) - 1;
  for (int i = 0; i < d->coefficients; ++i) {
    int16_t& x = d->coefficient[static_cast<size_t>(i)];
    x = 0;
    const int r = d->region_of[static_cast<size_t>(i)];
    if (r < 0 || i >= zero_from || d->fill[static_cast<size_t>(r)] == CmpRegionFill::kZero) continue;
    const int c = category_of(categories, r);
    const int32_t power = d->levels[static_cast<size_t>(std::min<int64_t>(d->power[static_cast<size_t>(r)], last_level))];
    const int digit = d->digit[static_cast<size_t>(i)];
    if (c < CMP_FIRST_NOISY || digit != 0) {
      if (c >= d->categories) continue;
      const CmpCategory& q = d->category[static_cast<size_t>(c)];
      if (digit >= q.count || digit >= CMP_MAX_CENTROIDS) continue;
      x = static_cast<int16_t>((d->sign[static_cast<size_t>(i)] * power * q.centroid[static_cast<size_t>(digit)] + 16384) >> 15);
      continue;
    }
    const int32_t level = c < static_cast<int>(d->noise.size()) ? d->noise[static_cast<size_t>(c)] : 0;
    if (level == 0) continue;
    const int8_t noise_sign = t.noise[d->noise_counter % CMP_NOISE_SIGNS];
    d->noise_counter = (d->noise_counter + 1) % CMP_NOISE_SIGNS;
    x = static_cast<int16_t>(noise_sign * ((level * power + 65534) >> 17));
  }
}

void decode_frame(CmpDecoder* d, const uint8_t* frame, int number, int16_t* samples) {
  const uint8_t* categories = d->sequence + static_cast<size_t>(d->regions) * number / 2;
  unpack_bits(frame, d->bits.data());
  const int position = cmp_region_rms(d);
  const int zero_from = position < 0 ? 0 : cmp_mlt_vectors(d, categories, position);
  cmp_coefficients(d, categories, zero_from);
  cmp_imlt(d->coefficient.data(), d->overlap.data(), d->output.data());
  std::copy_n(d->output.begin(), CMP_FRAME_SAMPLES, samples);
}

}  // namespace

int cmp_decode(CmpDecoder* d, const uint8_t* frames, size_t frame_bytes, int16_t* output, int frame_count,
               int sample_count, int first_frame) {
  if (d == nullptr || !d->initialised || frame_count < 0 || first_frame < 0) return -1;
  if (static_cast<uint64_t>(frame_count) * CMP_FRAME_BYTES > frame_bytes ||
      static_cast<int64_t>(first_frame) + frame_count > d->frames)
    return -1;
  std::fill(d->overlap.begin(), d->overlap.end(), 0);
  int written = 0;
  for (int f = 0; f < frame_count && written + CMP_FRAME_SAMPLES <= sample_count; ++f) {
    decode_frame(d, frames + static_cast<size_t>(f) * CMP_FRAME_BYTES, first_frame + f, output + written);
    written += CMP_FRAME_SAMPLES;
  }
  return written;
}
