/*
 * Builds a fixed set of quantiser, power and noise tables for the frame codec and prints them,
 * with the categories of each frame, as ten texts. The prefix codes come from lengths alone:
 * balanced_lengths or fixed_code picks the sizes, and canonical_code turns lengths into bits.
 * standard_codec_tables assembles these into a CodecTables, which codec_files hands to one
 * formatter per file. Nothing is written to disk here; the caller receives names and contents. The
 * order of codec_file_names ties it together, since codec_files picks names by position.
 */
#include "tools/voicekit/codec_tables.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace kvx::voicekit {

namespace {

// Levels run from 0 to 31 x 2.5 = 77.5 dB. The count must stay 2^5, because region 0 codes its
// level on 5 fixed bits.
constexpr int kLevels = 32;
constexpr double kLevelStepDb = 2.5;

// At most nine significant digits and no trailing zeros: 1.0 becomes "1" and 0.25 stays "0.25".
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// An empty list still yields its newline, so a table without entries keeps the same number of
// lines. format must return a std::string for the concatenation to work.
template <typename T, typename F>
std::string join(const std::vector<T>& values, F format) {
  std::string out;
  for (size_t i = 0; i < values.size(); ++i) out += (i == 0 ? "" : " ") + format(values[i]);
  return out + "\n";
}

std::string integers(const std::vector<int>& v) { return join(v, [](int x) { return std::to_string(x); }); }

// With code_bits 0 the codes stay empty: the category has none, or the caller sets them
// afterwards, as is done for kCodecMedium.
CodecCategory category(std::vector<double> centroids, int vectors, int dimension, double noise, int code_bits) {
  CodecCategory c;
  c.centroids = std::move(centroids);
  c.vectors = vectors;
  c.dimension = dimension;
  c.noise = noise;
  if (code_bits > 0) c.codes = fixed_code(code_bits);
  return c;
}

// The difference table of regions 1..R-1: 0 on one bit, then +1, -1, +2,
// -2, ... +15, -15 and -16.
CodecPowerTable difference_table() {
  CodecPowerTable t;
  t.values.push_back(0);
  for (int k = 1; k <= 15; ++k) {
    t.values.push_back(k);
    t.values.push_back(-k);
  }
  t.values.push_back(-16);
  // The 31 nonzero values get one 4-bit and thirty 5-bit lengths. One bit more on each makes room
  // for the 1-bit code of 0, and the code stays complete: 1/2 + 1/32 + 30/64 = 1.
  std::vector<int> lengths = balanced_lengths(static_cast<int>(t.values.size()) - 1);
  for (int& l : lengths) ++l;
  // Goes in front because 0 is the first value, and lengths and values are matched by index.
  lengths.insert(lengths.begin(), 1);
  t.codes = canonical_code(lengths);
  return t;
}

std::string qmlt_text(const CodecTables& t) {
  std::string s = std::to_string(t.categories.size()) + "\n";
  for (const CodecCategory& c : t.categories) {
    s += std::to_string(c.centroids.size()) + "\n" + join(c.centroids, number);
    // d - 1 further values the decoder does not use.
    s += join(std::vector<double>(c.centroids.size() > 0 ? c.centroids.size() - 1 : 0, 0.0), number);
  }
  return s;
}

std::string qvec_text(const CodecTables& t, bool shape) {
  std::string s = std::to_string(t.categories.size()) + "\n";
  for (const CodecCategory& c : t.categories)
    s += shape ? std::to_string(c.dimension) + " " + std::to_string(c.vectors) + "\n" : std::to_string(c.vectors) + "\n";
  return s;
}

// The bits are printed as plain integers, so leading zeros show only through the length row:
// length 3 with value 1 is the code 001.
std::string code_columns(const std::vector<CodecCode>& codes) {
  std::vector<int> lengths;
  std::vector<int> bits;
  for (const CodecCode& c : codes) {
    lengths.push_back(c.length);
    bits.push_back(static_cast<int>(c.bits));
  }
  return integers(lengths) + integers(bits);
}

// A category without codes writes a count of 0 and two blank lines.
std::string huffman_mlt_text(const CodecTables& t) {
  std::string s = std::to_string(t.categories.size()) + "\n";
  for (const CodecCategory& c : t.categories) s += std::to_string(c.codes.size()) + "\n" + code_columns(c.codes);
  return s;
}

std::string huffman_rms_text(const CodecTables& t) {
  std::string s = std::to_string(t.powers.size()) + "\n";
  for (const CodecPowerTable& p : t.powers) s += std::to_string(p.codes.size()) + "\n" + code_columns(p.codes) + integers(p.values);
  return s;
}

std::string sequence_text(const CodecTables& t, const std::vector<std::vector<int>>& frames) {
  const int bytes = t.regions / 2;
  std::string s = std::to_string(frames.size()) + " " + std::to_string(bytes) + " 0 0 0\n";
  for (const std::vector<int>& cats : frames) {
    if (static_cast<int>(cats.size()) != t.regions) throw std::invalid_argument("a frame without R categories");
    std::vector<int> packed;
    // Two regions share a byte, the first in the high half: categories 3 and 7 give 3 x 16 + 7 =
    // 55. This needs an even number of regions and categories from 0 to 15.
    for (int r = 0; r < t.regions; r += 2) packed.push_back((cats[static_cast<size_t>(r)] << 4) | cats[static_cast<size_t>(r) + 1]);
    s += integers(packed);
  }
  return s;
}

}  // namespace

std::vector<CodecCode> canonical_code(const std::vector<int>& lengths) {
  std::vector<size_t> order(lengths.size());
  std::iota(order.begin(), order.end(), 0);
  // The sort must be stable, so that equal lengths keep symbol order, and ascending, so that the
  // shift below is never negative.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lengths[a] < lengths[b]; });
  std::vector<CodecCode> codes(lengths.size());
  uint32_t next = 0;
  int length = 0;
  for (size_t i : order) {
    // Lengths {2, 1, 2} visit symbol 1 first and give it 0; the next value, 1, shifted by one bit
    // gives symbol 0 the code 10, and symbol 2 gets 11.
    next <<= (lengths[i] - length);
    length = lengths[i];
    codes[i] = {length, next};
    ++next;
  }
  return codes;
}

std::vector<int> balanced_lengths(int n) {
  int bits = 0;
  while ((1 << bits) < n) ++bits;
  // For 81 symbols, bits is 7, so 128 - 81 = 47 symbols take 6 bits and the other 34 take 7, which
  // fills the code exactly. n must be at least 1.
  const int shorter = (1 << bits) - n;  // symbols of bits - 1
  std::vector<int> lengths(static_cast<size_t>(n), bits);
  for (int i = 0; i < shorter; ++i) lengths[static_cast<size_t>(i)] = bits - 1;
  return lengths;
}

std::vector<CodecCode> fixed_code(int bits) {
  std::vector<CodecCode> codes;
  for (uint32_t k = 0; k < (1u << bits); ++k) codes.push_back({bits, k});
  return codes;
}

CodecTables standard_codec_tables() {
  CodecTables t;
  // Positions must match the category enum. Where the code width is given, it covers every digit
  // combination: 4 centroids in vectors of 2 make 16 symbols, hence 4 bits.
  t.categories = {
      category({0.0, 0.5, 1.0, 2.0}, 8, 2, 0.0, 4),
      category({0.0, 1.0, 2.0}, 4, 4, 0.0, 0),
      category({0.0, 1.0}, 4, 4, 0.0, 4),
      category({0.0, 1.0}, 2, 8, 0.0, 8),
      category({0.0}, 0, 0, 0.0, 0),
      category({0.0, 1.0}, 4, 4, 0.25, 4),
      category({0.0, 1.0}, 2, 8, 0.5, 8),
      category({0.0}, 0, 0, 0.7, 0),
  };
  // Three centroids in vectors of 4 make 3^4 = 81 symbols, not a power of two, so a fixed width
  // would leave codes unused.
  t.categories[kCodecMedium].codes = canonical_code(balanced_lengths(81));
  for (int i = 0; i < kLevels; ++i) t.levels_db.push_back(kLevelStepDb * i);
  CodecPowerTable first;
  first.codes = fixed_code(5);
  for (int i = 0; i < kLevels; ++i) first.values.push_back(i);
  t.powers.push_back(first);
  const CodecPowerTable differences = difference_table();
  for (int r = 1; r < t.regions; ++r) t.powers.push_back(differences);
  t.qnf = {1.0, 2.0, 3.0};
  return t;
}

int power_symbol(const CodecPowerTable& table, int value) {
  const auto it = std::find(table.values.begin(), table.values.end(), value);
  return it == table.values.end() ? -1 : static_cast<int>(it - table.values.begin());
}

std::vector<std::string> codec_file_names(const std::string& base) {
  std::vector<std::string> names;
  for (const char* ext : {".cmp", ".qmlt", ".qnf", ".qrms", ".hmlt", ".hrms", ".qvec1", ".qvec2", ".noise", ".seq"})
    names.push_back(base + ext);
  return names;
}

std::vector<std::pair<std::string, std::string>> codec_files(const CodecTables& t, const std::string& base,
                                                             const std::vector<std::vector<int>>& frame_categories) {
  const std::vector<std::string> n = codec_file_names(base);
  std::string descriptor;
  // Starts at 1 because the descriptor does not list itself.
  for (size_t i = 1; i < n.size(); ++i) descriptor += n[i] + "\n";
  descriptor += integers({t.pa, t.pb, t.pc, t.pd, 0, 0, 0, 0, t.regions, t.width});
  std::vector<double> noise;
  for (const CodecCategory& c : t.categories) noise.push_back(c.noise);
  return {
      {n[0], descriptor},
      {n[1], qmlt_text(t)},
      {n[2], std::to_string(t.qnf.size()) + "\n" + join(t.qnf, number)},
      {n[3], std::to_string(t.levels_db.size()) + "\n" + join(t.levels_db, number)},
      {n[4], huffman_mlt_text(t)},
      {n[5], huffman_rms_text(t)},
      {n[6], qvec_text(t, false)},
      {n[7], qvec_text(t, true)},
      {n[8], std::to_string(noise.size()) + "\n" + join(noise, number)},
      {n[9], sequence_text(t, frame_categories)},
  };
}

}  // namespace kvx::voicekit
