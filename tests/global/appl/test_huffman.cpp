// Huffman trees and the two stream decoders, with code tables made here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "global/appl/huffman.h"

namespace {

// Packs a string of '0'/'1' into 32-bit big-endian words.
std::vector<uint8_t> pack_bits(const std::string& bits) {
  // The length is rounded up to whole words, so 1 bit gives 4 bytes and 33 bits give 8. The
  // padding is zeros, which a decoder would read as further codes.
  std::vector<uint8_t> out(((bits.size() + 31) / 32) * 4, 0);
  // The first character goes to the top bit of the first byte; character 9 becomes 0x40 in out[1].
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return out;
}

// Codes are left-aligned in 32 bits, with the length kept apart: "110" gives 0xC0000000 and length
// 3. Without the length, "0" and "00" would look the same.
HuffCode code(int16_t value, const std::string& bits) {
  uint32_t v = 0;
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') v |= 0x80000000u >> i;
  return HuffCode{value, static_cast<int16_t>(bits.size()), static_cast<int32_t>(v)};
}

// A 512-entry table with five codes: 0 -> 0, +1 -> 10, -1 -> 110, +5 -> 1110,
// -5 -> 1111.
std::vector<HuffCode> byte_table() {
  // Rows left at length 0 stand for values without a code; the tree builder has to pass over them,
  // as 507 of the 512 stay that way.
  std::vector<HuffCode> t(HUFF_BYTE_CODES, HuffCode{0, 0, 0});
  t[0] = code(0, "0");
  t[1] = code(1, "10");
  t[2] = code(-1, "110");
  t[3] = code(5, "1110");
  t[4] = code(-5, "1111");
  return t;
}

TEST(HuffTree, BuiltFromCodesReadsSeveralBitsAtOnce) {
  const std::vector<HuffCode> t = byte_table();
  auto tree = huff_tree_from_codes(t.data(), HUFF_BYTE_CODES);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->nodes[0].bits, 1);  // shallowest leaf at depth 1
  // Flattening and rebuilding gives the same tree.
  const std::vector<int16_t> flat = huff_tree_flatten(*tree);
  auto again = huff_tree_from_flat(flat.data(), flat.size());
  ASSERT_NE(again, nullptr);
  // Comparing the flat forms covers bit counts, child links and leaf values in one go.
  EXPECT_EQ(huff_tree_flatten(*again), flat);
}

TEST(HuffTree, BalancedCodesGiveOneWideNode) {
  // All leaves lie at depth 2, so the root can read both bits at once: 2 bits give 4 children, and
  // the root plus 4 leaves makes 5 nodes.
  std::vector<HuffCode> t = {code(10, "00"), code(11, "01"), code(12, "10"), code(13, "11")};
  auto tree = huff_tree_from_codes(t.data(), static_cast<int>(t.size()));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->nodes[0].bits, 2);
  EXPECT_EQ(tree->nodes[0].child_count, 4);
  EXPECT_EQ(tree->nodes.size(), 5u);
}

TEST(HuffTree, RejectsBrokenCodes) {
  // "0" is the beginning of "01", so a decoder could not tell whether to stop after the first bit.
  const std::vector<HuffCode> prefix = {code(1, "0"), code(2, "01"), code(3, "1")};
  EXPECT_EQ(huff_tree_from_codes(prefix.data(), 3), nullptr);
  // The bits "11" lead to no leaf here, so a stream could run into a dead end.
  const std::vector<HuffCode> incomplete = {code(1, "0"), code(2, "10")};
  EXPECT_EQ(huff_tree_from_codes(incomplete.data(), 2), nullptr);
  // The root reads 1 bit and both of its children point to offset 0, the root itself; following
  // them would never end.
  const int16_t cycle[] = {1, 0, 0};
  EXPECT_EQ(huff_tree_from_flat(cycle, 3), nullptr);
  // Child offsets 3 and 9 lie past the last index, 2.
  const int16_t outside[] = {1, 3, 9};
  EXPECT_EQ(huff_tree_from_flat(outside, 3), nullptr);
}

TEST(HuffBytes, DecodesDifferences) {
  const std::vector<HuffCode> t = byte_table();
  HuffDecoder dec;
  // The decoder holds a bare pointer into t, so the table must live as long as decoding goes on.
  dec.byte_codes = t.data();
  // +1, +1, -1, +5, 0, -5
  const std::vector<uint8_t> s = pack_bits("10" "10" "110" "1110" "0" "1111");
  // Seven samples need only six codes: the first is the start value 100 passed in the call, and
  // each code adds its difference to the sample before, as in 106 - 5 = 101 at the end.
  uint8_t out[7];
  ASSERT_EQ(huff_bytes_decode(&dec, s.data(), s.size(), 7, 100, out), HUFF_OK);
  const uint8_t expected[7] = {100, 101, 102, 101, 106, 106, 101};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(HuffBytes, HighValuesFoldBack) {
  const std::vector<HuffCode> t = byte_table();
  HuffDecoder dec;
  dec.byte_codes = t.data();
  // First byte 0xFF is the value 384 - 255 = 129; +1 -> 130 -> stored as
  // -128 - 130 = 0xFE; 126 + 1 = 127 stays itself.
  const std::vector<uint8_t> s = pack_bits("10");
  uint8_t out[2];
  ASSERT_EQ(huff_bytes_decode(&dec, s.data(), s.size(), 2, 0xFF, out), HUFF_OK);
  EXPECT_EQ(out[1], 0xFE);
  // The same stream is decoded a second time, so the bit position must start afresh with each call
  // and not stay in the decoder.
  ASSERT_EQ(huff_bytes_decode(&dec, s.data(), s.size(), 2, 126, out), HUFF_OK);
  EXPECT_EQ(out[1], 127);
}

TEST(HuffBytes, MissingTableOrShortStream) {
  HuffDecoder none;
  uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_EQ(huff_bytes_decode(&none, nullptr, 0, 4, 1, out), HUFF_NO_TREE);
  // Without a table even the start value is not stored; the buffer keeps what it held.
  EXPECT_EQ(out[0], 9);
  const std::vector<HuffCode> t = byte_table();
  HuffDecoder dec;
  dec.byte_codes = t.data();
  const std::vector<uint8_t> s = pack_bits("0");  // one word: 32 zero codes
  // Forty samples take 39 codes after the start value, more than the 32 the word holds.
  uint8_t many[40];
  EXPECT_EQ(huff_bytes_decode(&dec, s.data(), s.size(), 40, 1, many), HUFF_SHORT_STREAM);
}

// Flat 12-bit tree: the root reads 2 bits; children: leaf 1, leaf -1,
// leaf 0, and an inner node reading 3 bits with leaves 0..7 scaled.
std::vector<int16_t> flat_tree() {
  // An inner node is its bit count followed by one child offset per bit pattern; a leaf is 0
  // followed by its value. The root at 0 has 2 bits and offsets 5, 7, 9 and 11; the node at 11 has
  // 3 bits and eight offsets.
  std::vector<int16_t> f = {2, 5, 7, 9, 11, /*5*/ 0, 1, /*7*/ 0, -1, /*9*/ 0, 0,
                            /*11*/ 3, 20, 22, 24, 26, 28, 30, 32, 34};
  // Leaf v lands at offset 20 + 2v, the last at 34, which must agree with the offsets written
  // above. Its value is 100 + v.
  for (int16_t v = 0; v < 8; ++v) {
    f.push_back(0);
    f.push_back(static_cast<int16_t>(100 + v));
  }
  return f;
}

TEST(Huff12, DecodesAcrossWordBoundaries) {
  const std::vector<int16_t> flat = flat_tree();
  HuffDecoder dec;
  dec.flat12 = flat.data();
  dec.flat12_len = flat.size();
  // 6 codes of 5 bits (30 bits) then a 5-bit code crossing into word 2.
  std::string bits;
  for (int i = 0; i < 6; ++i) bits += "11" "000";  // +100 each
  bits += "11" "111";                               // +107, bits 30..34
  bits += "00";                                     // +1
  const std::vector<uint8_t> s = pack_bits(bits);
  // 30 + 5 + 2 = 37 bits, so the stream needs two words.
  ASSERT_EQ(s.size(), 8u);
  std::vector<int16_t> out(9);
  ASSERT_EQ(huff_12bit_decode(&dec, s.data(), s.size(), 9, 10, out.data(), 16000, 12), HUFF_OK);
  int16_t v = 10;
  EXPECT_EQ(out[0], 10);
  for (int i = 1; i <= 6; ++i) {
    // Leaf values are multiplied by 16 before they are added: 100 * 16 = 1600, so the samples run
    // 10, 1610, 3210 and so on.
    v = static_cast<int16_t>(v + 1600);
    EXPECT_EQ(out[i], v) << i;
  }
  v = static_cast<int16_t>(v + 107 * 16);
  EXPECT_EQ(out[7], v);
  EXPECT_EQ(out[8], static_cast<int16_t>(v + 16));
}

TEST(Huff12, OnlyTwelveBitsAtSixteenKilohertz) {
  const std::vector<int16_t> flat = flat_tree();
  HuffDecoder dec;
  dec.flat12 = flat.data();
  dec.flat12_len = flat.size();
  int16_t out[2] = {7, 7};
  const uint8_t s[4] = {};
  // Each call has one wrong parameter, first the rate and then the sample width; either is enough
  // to refuse, and the buffer stays untouched.
  EXPECT_EQ(huff_12bit_decode(&dec, s, 4, 2, 1, out, 8000, 12), HUFF_NO_TREE);
  EXPECT_EQ(huff_12bit_decode(&dec, s, 4, 2, 1, out, 16000, 16), HUFF_NO_TREE);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 7);
}

}  // namespace
