// The Huffman code of the keyed-store form.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/bench/temp_dir.h"
#include "thamwick3/common/huffman_codec.h"

namespace {

// Returns a copy, so data() of an unnamed result is valid until the end of the full expression it
// is written in.
std::vector<uint8_t> bytes_of(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// 256 codes of eight bits would use up the whole code, so with the end symbol added some codes
// must grow to nine.
TEST(Huffman, EvenCountsGiveCodesOf8Or9Bits) {
  HuffmanCounts counts = huffman_new_counts();
  std::vector<uint8_t> every(256);
  for (int i = 0; i < 256; ++i) every[i] = static_cast<uint8_t>(i);
  huffman_count(&counts, every.data(), every.size());
  const std::vector<t_decode> tree = huffman_build_tree(counts);
  const std::vector<t_encode> table = huffman_code_table(tree);
  ASSERT_EQ(table.size(), static_cast<size_t>(HUFFMAN_SYMBOLS));
  for (const t_encode& e : table) {
    EXPECT_GE(e.n, 8);
    EXPECT_LE(e.n, 9);
  }
  const std::string text = "Some text \x01\xff and more";
  const std::vector<uint8_t> coded = huffman_encode(table.data(), bytes_of(text).data(), text.size());
  bool complete = false;
  const std::vector<uint8_t> decoded = huffman_decode(tree.data(), tree.size(), coded.data(), coded.size(), &complete);
  EXPECT_TRUE(complete);
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), text);
}

TEST(Huffman, ASingleLiveSymbolGetsTheCodeOne) {
  // These counts start at zero, not from huffman_new_counts, so x is the one symbol with a code.
  // The end symbol has none, and encoding gives nothing because it could not mark the end.
  HuffmanCounts counts{};
  counts.count['x'] = 5;
  const std::vector<t_decode> tree = huffman_build_tree(counts);
  const std::vector<t_encode> table = huffman_code_table(tree);
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table['x'].n, 1);
  EXPECT_EQ(table['x'].code[0], 1);
  EXPECT_EQ(table['y'].n, 0);
  EXPECT_TRUE(huffman_encode(table.data(), bytes_of("x").data(), 1).empty());  // no end symbol code
  EXPECT_TRUE(huffman_build_tree(HuffmanCounts{}).empty());
}

TEST(Huffman, SkewedCountsAndDamagedInput) {
  HuffmanCounts counts = huffman_new_counts();
  const std::string sample = "eeeeeeeeeeeeeeeettttttttaaaaooin";
  for (int i = 0; i < 20; ++i) huffman_count(&counts, bytes_of(sample).data(), sample.size());
  const std::vector<t_decode> tree = huffman_build_tree(counts);
  const std::vector<t_encode> table = huffman_code_table(tree);
  EXPECT_LT(table['e'].n, table['n'].n);
  // Byte 200 is not in the sample but must still have a code, a long one, so that a text with
  // bytes the sample lacked can be encoded.
  EXPECT_GT(table[200].n, 8);
  const std::vector<uint8_t> coded = huffman_encode(table.data(), bytes_of(sample).data(), sample.size());
  // Starts as true, so the decoder has to clear it when the end symbol is not reached.
  bool complete = true;
  const std::vector<uint8_t> cut = huffman_decode(tree.data(), tree.size(), coded.data(), coded.size() / 2, &complete);
  EXPECT_FALSE(complete);
  // Half the bytes hold at most coded.size() * 4 bits, and a symbol takes at least one bit, so
  // there cannot be more output than that.
  EXPECT_LE(cut.size(), coded.size() * 4);
  EXPECT_EQ(bytes_equal("abc", "abd", 2), 1);
  EXPECT_EQ(bytes_equal("abc", "abd", 3), 0);
  EXPECT_EQ(bytes_equal("a", "b", 0), 1);
}

// The table source file, byte for byte but for its time line.
TEST(Huffman, TableSourceMatchesTheGoldenFile) {
  HuffmanCounts counts = huffman_new_counts();
  const std::string sample = "the cat sat on the mat; tomato / record // NN VB";
  huffman_count(&counts, bytes_of(sample).data(), sample.size());
  const std::vector<t_decode> tree = huffman_build_tree(counts);
  const std::vector<t_encode> table = huffman_code_table(tree);
  kvx::test::TempDir folder;
  FILE* out = std::fopen(folder.file("tables.inc").c_str(), "w");
  ASSERT_NE(out, nullptr);
  huffman_write_tables(out, table.data(), tree.data(), tree.size());
  // Closing flushes the buffered text, which the comparison then reads from the file.
  std::fclose(out);
  auto lines = [](const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  std::vector<std::string> got = lines(folder.file("tables.inc"));
  std::vector<std::string> golden = lines(std::string(KVX_TEST_DATA_DIR) + "/huffman_tables.golden");
  ASSERT_GT(got.size(), 3u);
  // The third line holds the time and differs from run to run, so its start and length are checked
  // and it is taken out of both lists before they are compared.
  EXPECT_EQ(got[2].rfind("static const char huffman_version[] = \"", 0), 0u);
  EXPECT_EQ(got[2].size(), golden.size() > 2 ? golden[2].size() : 0u);
  got.erase(got.begin() + 2);
  if (golden.size() > 2) golden.erase(golden.begin() + 2);
  EXPECT_EQ(got, golden);
}

}  // namespace
