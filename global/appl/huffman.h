// Huffman decoding of difference-coded sample streams.
//
// A code tree node reads a number of bits at once and has 2^bits children;
// a node that reads 0 bits is a leaf with a value. The 8-bit decoder's tree
// is built from a table of codes; the 12-bit decoder's tree comes as a flat
// array of 16-bit numbers: at position k the node's bit count, then for an
// inner node the positions of its 2^bits children, for a leaf its value;
// the root is at position 0.
//
// Streams are arrays of 32-bit big-endian words read from the most
// significant bit on; a code may cross a word boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// One entry of an 8-bit decoder code table: leaf value, code length in bits
// (0: unused entry), code bits aligned to the most significant bit.
struct HuffCode {
  int16_t value;
  int16_t length;
  int32_t bits;
};

inline constexpr int HUFF_BYTE_CODES = 512;
inline constexpr int HUFF_MAX_BITS = 16;  // bits a node may read at once

struct HuffNode {
  int16_t bits;         // 0 for a leaf
  int16_t value;        // leaf value
  int32_t child_count;  // 2^bits
  int32_t first_child;  // index of the first child in HuffTree::children
};

// A decoding tree; nodes[0] is the root.
struct HuffTree {
  std::vector<HuffNode> nodes;
  std::vector<int32_t> children;  // node indices
};

// Builds a tree from a code table (entries of length 0 are skipped). Null
// when the codes do not form a complete prefix code.
std::unique_ptr<HuffTree> huff_tree_from_codes(const HuffCode* codes, int count);
// Builds a tree from a flat array of n numbers. Null when the array is
// malformed (a position outside it, a bit count above HUFF_MAX_BITS, a
// cycle).
std::unique_ptr<HuffTree> huff_tree_from_flat(const int16_t* flat, size_t n);
// Writes the tree as a flat array; the array's length.
std::vector<int16_t> huff_tree_flatten(const HuffTree& tree);

// The decoders' state of one engine instance: the code tables it decodes
// with (set by the owner) and the trees built from them at the first call.
struct HuffDecoder {
  const HuffCode* byte_codes = nullptr;  // HUFF_BYTE_CODES entries
  const int16_t* flat12 = nullptr;
  size_t flat12_len = 0;
  std::unique_ptr<HuffTree> byte_tree;
  std::unique_ptr<HuffTree> tree12;
};

enum : int {
  HUFF_OK = 0,
  HUFF_SHORT_STREAM = -1,  // the stream ended before count samples
  HUFF_NO_TREE = -2,       // the tree could not be built / wrong format
};

// Decodes count bytes into out (out[0] = first) from stream_bytes bytes of
// stream.
int huff_bytes_decode(HuffDecoder* instance, const uint8_t* stream, size_t stream_bytes,
                      int count, uint8_t first, uint8_t* out);

// Decodes count 16-bit samples into out (out[0] = first); only for 12-bit
// streams at 16000 Hz.
int huff_12bit_decode(HuffDecoder* instance, const uint8_t* stream, size_t stream_bytes,
                      int count, int16_t first, int16_t* out, int rate, int bits);
