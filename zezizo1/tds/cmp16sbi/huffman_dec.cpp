// Huffman trees of the frame codec: built from the code tables, walked bit
// by bit.
#include "zezizo1/tds/cmp16sbi/huffman_dec.h"

#include <algorithm>
#include <new>

#include "global/syc/sykimpl.h"

namespace {

constexpr const char* kSource = "zezizo1/tds/cmp16sbi/huffman_dec";
constexpr int kLongestCode = 32;  // a code value is a 32-bit number

int problem(SycProcess* engine, int depth, int line) {
  SycMsg(engine, SYC_LVL_ATTENTION, "Pb traitement (%d), ligne %d, fichier %s\n", depth, line, kSource);
  return 0;
}

}  // namespace

// A failure leaves the tree empty, as n = 0 does, so only the return value tells a refused table
// from an empty one.
int huff_build(SycProcess* engine, const int32_t* lengths, const int32_t* codes, int n, CmpHuffTree* tree) {
  tree->nodes.clear();
  if (n <= 0) return 1;
  try {
    int longest = 0;
    for (int i = 0; i < n; ++i) {
      // The limit of 32 also keeps the shifts below within 0..31 on the 32-bit code.
      if (lengths[i] < 0 || lengths[i] > kLongestCode) return problem(engine, 0, __LINE__);
      longest = std::max(longest, static_cast<int>(lengths[i]));
    }
    CmpHuffMatrix matrix;
    // One column more than the longest code, for that code's end mark.
    matrix.columns = longest + 1;
    matrix.cells.assign(static_cast<size_t>(n) * matrix.columns, CMP_HUFF_PAST);
    for (int i = 0; i < n; ++i) {
      uint8_t* row = &matrix.cells[static_cast<size_t>(i) * matrix.columns];
      const int length = lengths[i];
      const auto code = static_cast<uint32_t>(codes[i]);
      // Length 3 and code 5 give the row 1, 0, 1, 255.
      for (int b = 0; b < length; ++b) row[b] = static_cast<uint8_t>((code >> (length - 1 - b)) & 1u);
      row[length] = CMP_HUFF_END;
    }
    std::vector<int32_t> symbols(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) symbols[static_cast<size_t>(i)] = i;
    tree->nodes.emplace_back();
    if (Mat2Arbre(engine, tree, 0, matrix, symbols, 0) != 0) return 1;
  } catch (const std::bad_alloc&) {
    SycMsg(engine, SYC_LVL_ATTENTION, "Allocation memoire impossible, ligne %d, fichier %s\n", __LINE__, kSource);
  }
  tree->nodes.clear();
  return 0;
}

// With the codes 0, 10 and 11, the root sends symbol 0 to its zero child and symbols 1 and 2 to
// its one child; in column 1 symbol 0 reads its end mark and becomes a leaf, while the other two
// split once more.
int Mat2Arbre(SycProcess* engine, CmpHuffTree* tree, int node, const CmpHuffMatrix& matrix,
              const std::vector<int32_t>& symbols, int depth) {
  // Every code has ended by the last column, so the recursion stops there.
  if (depth >= matrix.columns) return problem(engine, depth, __LINE__);
  std::vector<int32_t> ended;
  std::vector<int32_t> ones;
  std::vector<int32_t> zeros;
  for (int32_t s : symbols) {
    const uint8_t bit = matrix.at(s, depth);
    (bit == CMP_HUFF_END ? ended : bit == 1 ? ones : zeros).push_back(s);
  }
  if (ones.empty() && zeros.empty()) {
    CmpHuffNode& leaf = tree->nodes[static_cast<size_t>(node)];
    // Symbols with identical codes share a leaf, which keeps the lowest of them. The cap stops the
    // count from wrapping to 0, the mark of an inner node.
    leaf.symbol_count = static_cast<int16_t>(std::min<size_t>(ended.size(), INT16_MAX));
    leaf.symbol = ended.front();
    return 1;
  }
  // One side empty leaves codes unused (incomplete); a code that ends where
  // others go on is the prefix of another.
  if (ones.empty() || zeros.empty() || !ended.empty()) return problem(engine, depth, __LINE__);
  // Children are kept as indexes, because emplace_back may move the nodes and leave a reference to
  // one dangling.
  const auto one = static_cast<int32_t>(tree->nodes.size());
  tree->nodes.emplace_back();
  const auto zero = static_cast<int32_t>(tree->nodes.size());
  tree->nodes.emplace_back();
  tree->nodes[static_cast<size_t>(node)].one = one;
  tree->nodes[static_cast<size_t>(node)].zero = zero;
  return Mat2Arbre(engine, tree, one, matrix, ones, depth + 1) != 0 &&
         Mat2Arbre(engine, tree, zero, matrix, zeros, depth + 1) != 0;
}

// When the bits run out inside a code, *position has still moved up to max. A table whose only
// code has length 0 has a leaf as its root and gives its symbol without reading a bit.
int huff_decode(const CmpHuffTree& tree, const uint8_t* bits, int* position, int max) {
  if (tree.empty()) return -1;
  const CmpHuffNode* node = &tree.nodes[0];
  while (node->symbol_count == 0) {
    if (*position >= max) return -1;
    node = &tree.nodes[static_cast<size_t>(bits[(*position)++] != 0 ? node->one : node->zero)];
  }
  return node->symbol;
}
