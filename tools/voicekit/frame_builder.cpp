/*
 * Turns symbolic frames into packed bits, using code tables that the caller supplies. plain_frame
 * and tone_frame build a description, frame_bits looks up a code for each symbol and appends it to
 * a BitWriter, and build_frame checks the size and packs the result. Whatever the tables cannot
 * express ends in an exception, so a returned frame holds all that was asked for.
 */
#include "tools/voicekit/frame_builder.h"

#include <stdexcept>

namespace kvx::voicekit {

namespace {

constexpr size_t kFrameBits = 256;

// The word in what tells a missing power code from a missing vector code in the message.
const CodecCode& code_of(const std::vector<CodecCode>& codes, int symbol, const char* what) {
  if (symbol < 0 || symbol >= static_cast<int>(codes.size()))
    throw std::invalid_argument(std::string(what) + " symbol " + std::to_string(symbol) + " has no code");
  return codes[static_cast<size_t>(symbol)];
}

}  // namespace

// Keeps one bit per element, highest of the length low bits first; length 0 adds nothing.
void BitWriter::put(uint32_t bits, int length) {
  for (int b = length - 1; b >= 0; --b) m_bits.push_back(static_cast<uint8_t>((bits >> b) & 1u));
}

// Bits beyond total_bits are dropped, so build_frame compares the size first. Bit 0 is 0x80 of
// byte 0, and bit 10 is 0x20 of byte 1.
std::string BitWriter::bytes(size_t total_bits) const {
  std::string out((total_bits + 7) / 8, '\0');
  for (size_t i = 0; i < m_bits.size() && i < total_bits; ++i)
    if (m_bits[i] != 0) out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
  return out;
}

int vector_symbol(const CodecCategory& category, const CodecVector& vector) {
  const int radix = static_cast<int>(category.centroids.size());
  int symbol = 0;
  for (int i = 0; i < category.dimension; ++i) {
    const int digit = i < static_cast<int>(vector.digits.size()) ? vector.digits[static_cast<size_t>(i)] : 0;
    if (digit < 0 || digit >= radix) throw std::invalid_argument("digit " + std::to_string(digit) + " beyond the centroids");
    // The first digit weighs most: with radix 3, the digits 1, 0, 2 run through 1, 3 and 11.
    symbol = symbol * radix + digit;
  }
  return symbol;
}

BitWriter frame_bits(const CodecTables& tables, const CodecFrame& frame) {
  if (static_cast<int>(frame.regions.size()) != tables.regions) throw std::invalid_argument("a frame without R regions");
  BitWriter w;
  // All powers come before any vector, hence two loops over the regions.
  for (size_t r = 0; r < frame.regions.size(); ++r) {
    const CodecCode& code = code_of(tables.powers.at(r).codes, frame.regions[r].power, "power");
    w.put(code.bits, code.length);
  }
  for (const CodecRegion& region : frame.regions) {
    if (region.category == kCodecNoise) continue;
    const CodecCategory& category = tables.categories.at(static_cast<size_t>(region.category));
    if (static_cast<int>(region.vectors.size()) > category.vectors)
      throw std::invalid_argument("more vectors than the category has");
    if (category.codes.empty()) {
      if (!region.vectors.empty()) throw std::invalid_argument("vectors in a category without codes");
      continue;
    }
    // Always writes the category's full number of vectors, filling up with symbol 0, since the
    // bits carry no count of them.
    for (int v = 0; v < category.vectors; ++v) {
      const CodecVector vector = v < static_cast<int>(region.vectors.size()) ? region.vectors[static_cast<size_t>(v)] : CodecVector{};
      const CodecCode& code = code_of(category.codes, vector_symbol(category, vector), "vector");
      w.put(code.bits, code.length);
      // A zero digit has no sign bit. A nonzero one without an entry in negative counts as
      // positive.
      for (size_t i = 0; i < vector.digits.size() && i < static_cast<size_t>(category.dimension); ++i)
        if (vector.digits[i] != 0) w.bit(i < vector.negative.size() && vector.negative[i]);
    }
  }
  return w;
}

std::string build_frame(const CodecTables& tables, const CodecFrame& frame) {
  const BitWriter w = frame_bits(tables, frame);
  if (w.size() > kFrameBits) throw std::invalid_argument("the frame needs " + std::to_string(w.size()) + " bits");
  return w.bytes(kFrameBits);
}

std::vector<int> frame_categories(const CodecFrame& frame) {
  std::vector<int> cats;
  for (const CodecRegion& r : frame.regions) cats.push_back(r.category);
  return cats;
}

CodecFrame plain_frame(const CodecTables& tables, int category, const std::vector<int>& levels) {
  if (static_cast<int>(levels.size()) != tables.regions) throw std::invalid_argument("one level a region");
  CodecFrame frame;
  for (int r = 0; r < tables.regions; ++r) {
    CodecRegion region;
    region.category = category;
    // The first region holds its level itself, the others the step from the region before: levels
    // 10, 12, 9 give 10, 2, -3.
    const int value = r == 0 ? levels[0] : levels[static_cast<size_t>(r)] - levels[static_cast<size_t>(r) - 1];
    region.power = power_symbol(tables.powers.at(static_cast<size_t>(r)), value);
    if (region.power < 0) throw std::invalid_argument("no power code for " + std::to_string(value));
    frame.regions.push_back(region);
  }
  return frame;
}

// With width 20 and dimension 2, k = 45 falls in region 2 at place 5, so in vector 2, digit 1.
CodecFrame tone_frame(const CodecTables& tables, int k, int digit, int level, int floor) {
  const int region = k / tables.width;
  std::vector<int> levels(static_cast<size_t>(tables.regions), floor);
  // at() throws when k lies beyond the last region.
  levels.at(static_cast<size_t>(region)) = level;
  CodecFrame frame = plain_frame(tables, kCodecSilent, levels);
  CodecRegion& tone = frame.regions[static_cast<size_t>(region)];
  tone.category = kCodecFine;
  const int dimension = tables.categories[kCodecFine].dimension;
  const int at = k % tables.width;
  // Sized to end at the wanted vector; those before it stay empty and are coded as symbol 0.
  tone.vectors.resize(static_cast<size_t>(at / dimension) + 1);
  CodecVector& v = tone.vectors.back();
  v.digits.assign(static_cast<size_t>(dimension), 0);
  v.digits[static_cast<size_t>(at % dimension)] = digit;
  return frame;
}

}  // namespace kvx::voicekit
