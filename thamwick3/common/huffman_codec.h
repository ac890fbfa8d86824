// The Huffman code of the keyed-store form of the English lexicon: counting
// symbols, building a code, coding and decoding byte strings, and writing a
// code out as a table source file.
//
// Symbols are the 256 byte values and the end symbol 256. A code is an
// n-bit number (n at most 256) stored little-endian in 32 bytes (byte 0
// holds its last 8 bits) and emitted from its most significant bit down.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

inline constexpr int HUFFMAN_SYMBOLS = 257;
inline constexpr int HUFFMAN_END_SYMBOL = 256;
inline constexpr int HUFFMAN_CODE_BYTES = 32;

// One entry of a code table (36 bytes): the code and its length in bits.
struct t_encode {
  uint8_t code[HUFFMAN_CODE_BYTES];
  int32_t n;
};
static_assert(sizeof(t_encode) == 36);

// One node of a decode tree (12 bytes); -1 = no child; node 0 is the root.
struct t_decode {
  int32_t symbol;
  int32_t left;
  int32_t right;
};
static_assert(sizeof(t_decode) == 12);

// The counting nodes: one count per symbol, each starting at 1.
struct HuffmanCounts {
  uint32_t count[HUFFMAN_SYMBOLS];
};

HuffmanCounts huffman_new_counts();
// Adds 1 to the count of each of the n bytes and 1 to the end symbol's.
void huffman_count(HuffmanCounts* counts, const uint8_t* bytes, size_t n);
// The decode tree of the counts, flattened in pre-order; empty when no
// symbol has a count. Equal counts keep the symbols' order.
std::vector<t_decode> huffman_build_tree(const HuffmanCounts& counts);
// The code table of a tree (HUFFMAN_SYMBOLS entries, zero where a symbol
// has no code); empty when the tree is malformed or a code would pass 256
// bits.
std::vector<t_encode> huffman_code_table(const std::vector<t_decode>& tree);
// Codes the n bytes and then the end symbol; a last partial byte is padded
// with zero bits. Empty when a byte has no code.
std::vector<uint8_t> huffman_encode(const t_encode* table, const uint8_t* bytes, size_t n);
// Decodes up to the end symbol; the bytes decoded (at most 8 per input
// byte). decoded_all (when not null) tells whether the end symbol was met.
std::vector<uint8_t> huffman_decode(const t_decode* tree, size_t nodes, const uint8_t* coded, size_t n,
                                    bool* decoded_all);
// Writes the table source file of a code: its version line (the local time),
// the `encodes` table and the `decodes` tree.
void huffman_write_tables(FILE* file, const t_encode* table, const t_decode* tree, size_t nodes);
// 1 when the first n bytes of a and b are equal.
int bytes_equal(const void* a, const void* b, size_t n);

// The code table built into the engine (generated over the project's test
// lexicon by the lexicon builder).
const t_encode* huffman_builtin_table();
