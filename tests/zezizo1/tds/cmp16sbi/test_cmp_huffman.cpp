// Huffman trees of the frame codec, and the frame builder's bits read back
// through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "tools/voicekit/codec_tables.h"
#include "tools/voicekit/frame_builder.h"
#include "zezizo1/tds/cmp16sbi/huffman_dec.h"

namespace {

using namespace kvx::voicekit;

// Codes split into the two parallel arrays that huff_build takes, where the index is the symbol.
struct Columns {
  std::vector<int32_t> lengths;
  std::vector<int32_t> codes;
};

Columns columns(const std::vector<CodecCode>& codes) {
  Columns c;
  for (const CodecCode& code : codes) {
    c.lengths.push_back(code.length);
    // The cast keeps the bit pattern, so the 32-bit code 0xFFFFFFFF is passed as -1.
    c.codes.push_back(static_cast<int32_t>(code.bits));
  }
  return c;
}

// Gives a code as one byte per bit, highest bit first, the form huff_decode reads. Length 3 with
// bits 6 gives 1, 1, 0; length 0 gives an empty vector.
std::vector<uint8_t> bits_of(const CodecCode& code) {
  std::vector<uint8_t> bits;
  for (int b = code.length - 1; b >= 0; --b) bits.push_back(static_cast<uint8_t>((code.bits >> b) & 1u));
  return bits;
}

// The arrays live only for this call, so the tree must not depend on them afterwards.
bool build(kvx::test::TestEngine& e, const std::vector<CodecCode>& codes, CmpHuffTree* tree) {
  const Columns c = columns(codes);
  return huff_build(e.get(), c.lengths.data(), c.codes.data(), static_cast<int>(codes.size()), tree) != 0;
}

// Each code is decoded alone, with the end set to its own length, so the decoder must reach the
// symbol without reading a bit more. The single symbol of length 0 must come out as 0 with the
// position unmoved.
TEST(CmpHuffman, EveryCodeDecodesToItsSymbol) {
  const struct {
    const char* name;
    std::vector<CodecCode> codes;
  } tables[] = {
      {"fixed 4 bits", fixed_code(4)},
      {"canonical, 81 symbols", canonical_code(balanced_lengths(81))},
      {"canonical, lengths 1 3 3 3 5 5 5 5", canonical_code({1, 3, 3, 3, 5, 5, 5, 5})},
      {"one symbol, no bit", {{0, 0}}},
      {"32-bit codes", {{1, 0}, {32, 0xFFFFFFFFu}, {32, 0xFFFFFFFEu}, {31, 0x7FFFFFFEu}, {30, 0x3FFFFFFEu}, {29, 0x1FFFFFFEu},
                        {28, 0x0FFFFFFEu}, {27, 0x07FFFFFEu}, {26, 0x03FFFFFEu}, {25, 0x01FFFFFEu}, {24, 0x00FFFFFEu},
                        {23, 0x007FFFFEu}, {22, 0x003FFFFEu}, {21, 0x001FFFFEu}, {20, 0x000FFFFEu}, {19, 0x0007FFFEu},
                        {18, 0x0003FFFEu}, {17, 0x0001FFFEu}, {16, 0x0000FFFEu}, {15, 0x00007FFEu}, {14, 0x00003FFEu},
                        {13, 0x00001FFEu}, {12, 0x00000FFEu}, {11, 0x000007FEu}, {10, 0x000003FEu}, {9, 0x000001FEu},
                        {8, 0x000000FEu}, {7, 0x0000007Eu}, {6, 0x0000003Eu}, {5, 0x0000001Eu}, {4, 0x0000000Eu},
                        {3, 0x00000006u}, {2, 0x00000002u}}},
  };
  for (const auto& t : tables) {
    kvx::test::TestEngine e;
    CmpHuffTree tree;
    ASSERT_TRUE(build(e, t.codes, &tree)) << t.name << e.messages();
    for (size_t s = 0; s < t.codes.size(); ++s) {
      const std::vector<uint8_t> bits = bits_of(t.codes[s]);
      int position = 0;
      EXPECT_EQ(huff_decode(tree, bits.data(), &position, static_cast<int>(bits.size())), static_cast<int>(s)) << t.name;
      EXPECT_EQ(position, t.codes[s].length) << t.name;
    }
  }
}

// A refused table must leave a message and an empty tree. In the first case the codes are 0 and
// 10: after a leading 1 no code continues with another 1, so the fault lies one bit deep and the
// message carries (1). When no code starts with 0, the fault is at the root and it carries (0).
TEST(CmpHuffman, CodesThatAreNotACompletePrefixCodeAreRefused) {
  const struct {
    const char* name;
    std::vector<CodecCode> codes;
    const char* depth;
  } tables[] = {
      {"11 unused", {{1, 0}, {2, 2}}, "Pb traitement (1)"},
      {"every code starts with 1", {{2, 2}, {2, 3}}, "Pb traitement (0)"},
      {"0 is the prefix of 01", {{1, 0}, {2, 1}, {1, 1}}, "Pb traitement (1)"},
      {"one symbol of one bit", {{1, 1}}, "Pb traitement (0)"},
      {"a length of 33", {{1, 0}, {33, 1}}, "Pb traitement (0)"},
  };
  for (const auto& t : tables) {
    kvx::test::TestEngine e;
    CmpHuffTree tree;
    EXPECT_FALSE(build(e, t.codes, &tree)) << t.name;
    EXPECT_TRUE(e.said(t.depth)) << t.name << ": " << e.messages();
    EXPECT_TRUE(e.said("fichier zezizo1/tds/cmp16sbi/huffman_dec")) << t.name;
    EXPECT_TRUE(tree.empty()) << t.name;
  }
}

TEST(CmpHuffman, RunningOutOfBitsGivesMinusOne) {
  kvx::test::TestEngine e;
  CmpHuffTree tree;
  ASSERT_TRUE(build(e, fixed_code(4), &tree));
  const uint8_t bits[] = {1, 0, 1, 1, 0, 1};
  // Only two bits remain before the end at 6, too few for a 4-bit code. The position is expected
  // to stay at the end, not go back to 4.
  int position = 4;
  EXPECT_EQ(huff_decode(tree, bits, &position, 6), -1);
  EXPECT_EQ(position, 6);
  CmpHuffTree empty;
  position = 0;
  EXPECT_EQ(huff_decode(empty, bits, &position, 6), -1);
}

// The frame builder's bits, read back with the decoder's trees, give the
// symbols it meant to write, in the frame's order.
TEST(CmpHuffman, FrameBuilderBitsDecodeBackToTheirSymbols) {
  const CodecTables t = standard_codec_tables();
  CodecFrame frame = plain_frame(t, kCodecSilent, {3, 3, 10, 12, 12, 12, 12, 12, 9, 9, 9, 9, 9, 9, 9, 24});
  frame.regions[0].category = kCodecFine;
  frame.regions[0].vectors = {{{1, 3}, {false, true}}, {{0, 0}, {}}, {{2, 0}, {true, false}}};
  frame.regions[2].category = kCodecMedium;
  frame.regions[2].vectors = {{{2, 0, 1, 1}, {false, false, true, false}}};
  frame.regions[5].category = kCodecNoise;
  frame.regions[9].category = kCodecWide;
  frame.regions[9].vectors = {{{1, 0, 0, 0, 0, 0, 0, 1}, {true}}};
  const std::string bytes = build_frame(t, frame);
  ASSERT_EQ(bytes.size(), 32u);
  std::vector<uint8_t> bits;
  // Each byte is unpacked from its highest bit down, so 32 bytes give the 256 single bits that the
  // reads below use as their end.
  for (unsigned char b : bytes)
    for (int i = 7; i >= 0; --i) bits.push_back(static_cast<uint8_t>((b >> i) & 1));

  kvx::test::TestEngine e;
  std::vector<CmpHuffTree> powers(t.powers.size());
  // Powers have one tree per region, vectors one per category, so the two lists are indexed
  // differently below.
  for (size_t r = 0; r < t.powers.size(); ++r) ASSERT_TRUE(build(e, t.powers[r].codes, &powers[r]));
  std::vector<CmpHuffTree> vectors(t.categories.size());
  // A category without codes keeps an empty tree, which the reading loop never uses because it
  // skips such regions.
  for (size_t c = 0; c < t.categories.size(); ++c)
    if (!t.categories[c].codes.empty()) {
      ASSERT_TRUE(build(e, t.categories[c].codes, &vectors[c]));
    }

  // One position runs through the whole frame: first the powers of all regions, then the vectors
  // region by region. A single symbol of the wrong length would therefore shift every later read.
  int position = 0;
  for (size_t r = 0; r < frame.regions.size(); ++r)
    EXPECT_EQ(huff_decode(powers[r], bits.data(), &position, 256), frame.regions[r].power) << "region " << r;
  for (const CodecRegion& region : frame.regions) {
    const CodecCategory& c = t.categories[static_cast<size_t>(region.category)];
    // These regions take no bits after their power, so the position must not move for them.
    if (region.category == kCodecNoise || c.codes.empty()) continue;
    for (int v = 0; v < c.vectors; ++v) {
      // A region may list fewer vectors than its category has, but the frame still carries a
      // symbol for each one. The rest are compared as an empty CodecVector, which has no digits
      // and so no sign bits.
      const CodecVector vec = v < static_cast<int>(region.vectors.size()) ? region.vectors[static_cast<size_t>(v)] : CodecVector{};
      EXPECT_EQ(huff_decode(vectors[static_cast<size_t>(region.category)], bits.data(), &position, 256), vector_symbol(c, vec));
      // Sign bits follow the symbol, one per nonzero digit, with 1 for negative. Digits 1 and 3
      // with signs false and true give 0 then 1. Signs left out count as positive: region 9 lists
      // one sign for two nonzero digits and gives 1 then 0.
      for (size_t i = 0; i < vec.digits.size(); ++i)
        if (vec.digits[i] != 0) {
          EXPECT_EQ(bits[static_cast<size_t>(position++)], i < vec.negative.size() && vec.negative[i]);
        }
    }
  }
  // Everything after the last sign must be zero up to bit 256, which also shows that the builder
  // wrote no bits beyond those read.
  for (int i = position; i < 256; ++i) EXPECT_EQ(bits[static_cast<size_t>(i)], 0) << "padding bit " << i;
}

}  // namespace
