// Huffman decoding trees of the frame codec.
//
// A table of n codes (code i: lengths[i] bits of codes[i], most significant
// first) becomes a binary tree whose leaves hold the symbols 0..n-1. The
// codes are first written as the rows of a byte matrix (the code's bits,
// then 255 as end mark, then 254 up to the longest length), and the tree
// is grown from it column by column: a node splits its symbols by their bit
// in the node's column. A table whose codes do not form a complete prefix
// code is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SycProcess;

struct CmpHuffNode {
  int16_t symbol_count = 0;  // 0 for an inner node
  int32_t symbol = -1;       // a leaf's first symbol
  int32_t one = -1;          // child for bit 1
  int32_t zero = -1;         // child for bit 0
};

// A tree; nodes[0] is the root. No nodes: an empty table.
struct CmpHuffTree {
  std::vector<CmpHuffNode> nodes;
  bool empty() const { return nodes.empty(); }
};

// The code matrix: one row of `columns` bytes per symbol.
struct CmpHuffMatrix {
  int columns = 0;
  std::vector<uint8_t> cells;
  uint8_t at(int symbol, int column) const { return cells[static_cast<size_t>(symbol) * columns + column]; }
};

inline constexpr uint8_t CMP_HUFF_END = 255;   // the code ended before this column
inline constexpr uint8_t CMP_HUFF_PAST = 254;  // beyond the end mark

// Builds the tree of a table of n codes (n = 0: an empty tree). 1, or 0
// after a report ("Pb traitement" for codes that are not a complete prefix
// code, or an allocation failure).
int huff_build(SycProcess* engine, const int32_t* lengths, const int32_t* codes, int n, CmpHuffTree* tree);

// Grows node `node` of the tree from the symbols at column `depth` of the
// matrix. 1, or 0 after a report.
int Mat2Arbre(SycProcess* engine, CmpHuffTree* tree, int node, const CmpHuffMatrix& matrix,
              const std::vector<int32_t>& symbols, int depth);

// Decodes one symbol from bits[*position ...] (one bit a byte, 0 or not),
// never reading at or past max; *position moves past the code. -1 when
// the bits run out first (or the tree is empty).
int huff_decode(const CmpHuffTree& tree, const uint8_t* bits, int* position, int max);
