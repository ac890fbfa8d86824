// Huffman decoding of difference-coded sample streams.
#include "global/appl/huffman.h"

#include <algorithm>

#include "base/byteio.h"

namespace {

// Binary tree used while building from codes.
struct BinNode {
  // Nodes refer to each other by index in the vector, as growing it may move them; -1 marks a
  // branch that no code has taken yet.
  int32_t child[2] = {-1, -1};
  bool leaf = false;
  int16_t value = 0;
};

// Walks from the root along the code's bits and adds the nodes it lacks. A refused code leaves its
// new nodes behind, so the caller drops the whole tree. The root must exist already and the length
// must be 1 to 32.
bool insert_code(std::vector<BinNode>& bin, const HuffCode& code) {
  int32_t at = 0;
  for (int i = 0; i < code.length; ++i) {
    if (bin[at].leaf) return false;  // an earlier code is a prefix of this one
    // The first bit of a code is bit 31 of the word: the 3-bit code 101 is stored as 0xA0000000
    // and walks 1, 0, 1.
    const int bit = (static_cast<uint32_t>(code.bits) >> (31 - i)) & 1;
    if (bin[at].child[bit] < 0) {
      bin[at].child[bit] = static_cast<int32_t>(bin.size());
      bin.emplace_back();
    }
    at = bin[at].child[bit];
  }
  // The end node must be a fresh one: a leaf here means a duplicate code, a child means this code
  // is a prefix of an earlier one.
  if (bin[at].leaf || bin[at].child[0] >= 0 || bin[at].child[1] >= 0) return false;
  bin[at].leaf = true;
  bin[at].value = code.value;
  return true;
}

// Smallest depth of the leaves below each node; -1 when a branch is missing.
int min_leaf_depth(const std::vector<BinNode>& bin, int32_t at, std::vector<int>& depth) {
  const BinNode& n = bin[at];
  if (n.leaf) return depth[at] = 0;
  // The -1 passes up to the root, so a code set with a gap is refused: 0 and 10 alone leave 11
  // without a leaf.
  if (n.child[0] < 0 || n.child[1] < 0) return depth[at] = -1;
  const int a = min_leaf_depth(bin, n.child[0], depth);
  const int b = min_leaf_depth(bin, n.child[1], depth);
  if (a < 0 || b < 0) return depth[at] = -1;
  return depth[at] = 1 + std::min(a, b);
}

// Node reached from `at` by following `bits` bits of `pattern`, MSB first.
int32_t follow(const std::vector<BinNode>& bin, int32_t at, uint32_t pattern, int bits) {
  // Children are not checked here: bits must not exceed the smallest leaf depth below the start
  // node, which keeps the walk on branches that exist.
  for (int i = bits - 1; i >= 0; --i) at = bin[at].child[(pattern >> i) & 1];
  return at;
}

// Appends a node: a leaf (bits 0) with its value, or an inner node with
// room for its 2^bits children. The node's index.
int32_t add_node(HuffTree& tree, int bits, int16_t value) {
  const int32_t index = static_cast<int32_t>(tree.nodes.size());
  HuffNode n{};
  n.bits = static_cast<int16_t>(bits);
  n.value = value;
  if (bits > 0) {
    n.child_count = 1 << bits;
    // The whole run of children is reserved before any child is converted, so a bit pattern can
    // index it directly from first_child.
    n.first_child = static_cast<int32_t>(tree.children.size());
    tree.children.resize(tree.children.size() + n.child_count, -1);
  }
  tree.nodes.push_back(n);
  return index;
}

// Folds the levels that are complete below a node into one node and recurses where each pattern
// ends. With codes 00, 01, 10, 110 and 111 the root's depth is 2: it reads two bits and gets three
// leaves and one node that reads one more bit.
int32_t convert(const std::vector<BinNode>& bin, const std::vector<int>& depth, int32_t at,
                HuffTree& tree) {
  if (bin[at].leaf) return add_node(tree, 0, bin[at].value);
  const int d = std::min(depth[at], HUFF_MAX_BITS);
  const int32_t index = add_node(tree, d, 0);
  for (int32_t p = 0; p < (1 << d); ++p) {
    const int32_t child = convert(bin, depth, follow(bin, at, static_cast<uint32_t>(p), d), tree);
    // The node is looked up again by index, because the recursion appends to both vectors and may
    // move them.
    tree.children[tree.nodes[index].first_child + p] = child;
  }
  return index;
}

// Copies the node at position k and, through the positions listed there, its children. {1, 3, 5,
// 0, 7, 0, -7} is a root reading one bit, with leaf 7 at position 3 and leaf -7 at position 5.
// After a -1 the tree is incomplete and must be dropped.
int32_t convert_flat(const int16_t* flat, size_t n, size_t k, int depth, HuffTree& tree) {
  // A tree has fewer nodes than the array has numbers; more means children
  // are shared or cycle.
  if (k >= n || depth > 64 || tree.nodes.size() >= n) return -1;
  const int bits = flat[k];
  if (bits < 0 || bits > HUFF_MAX_BITS) return -1;
  if (bits == 0) return k + 1 < n ? add_node(tree, 0, flat[k + 1]) : -1;
  if (k + (static_cast<size_t>(1) << bits) >= n) return -1;
  const int32_t index = add_node(tree, bits, 0);
  for (int32_t p = 0; p < (1 << bits); ++p) {
    const int16_t pos = flat[k + 1 + p];
    if (pos < 0) return -1;
    const int32_t child = convert_flat(flat, n, static_cast<size_t>(pos), depth + 1, tree);
    if (child < 0) return -1;
    tree.children[tree.nodes[index].first_child + p] = child;
  }
  return index;
}

// Leaves a slot for each child position and fills it with the array's length just before that
// child is appended, which gives the layout convert_flat reads.
void flatten(const HuffTree& tree, int32_t at, std::vector<int16_t>& out) {
  const HuffNode& n = tree.nodes[at];
  const size_t k = out.size();
  out.push_back(n.bits);
  if (n.bits == 0) {
    out.push_back(n.value);
    return;
  }
  out.resize(out.size() + n.child_count);
  for (int32_t p = 0; p < n.child_count; ++p) {
    out[k + 1 + p] = static_cast<int16_t>(out.size());
    flatten(tree, tree.children[n.first_child + p], out);
  }
}

// Reads fields MSB first from 32-bit big-endian words.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t bytes) : m_data(data), m_words(bytes / 4) {}

  // False when the stream has fewer than n bits left.
  bool read(int n, uint32_t* value) {
    if (n == 0) {
      *value = 0;
      return true;
    }
    // Checked before any bit is taken, so a failed read leaves the position where it was.
    if (m_pos + static_cast<uint64_t>(n) > m_words * 32) return false;
    uint32_t v = 0;
    while (n > 0) {
      const size_t word = static_cast<size_t>(m_pos / 32);
      const int used = static_cast<int>(m_pos % 32);
      const int take = std::min(n, 32 - used);
      const uint32_t w = kvx::get_be32(m_data + 4 * word);
      // The left shift drops the bits already used, the right shift brings the field down. Reading
      // 8 bits at bit 28 takes the last 4 bits of one word, then the first 4 of the next.
      const uint32_t field = (w << used) >> (32 - take);  // take >= 1
      // Shifting a 32-bit value by 32 is undefined, hence the separate case for a whole word.
      v = (take == 32) ? field : (v << take) | field;
      n -= take;
      m_pos += static_cast<uint64_t>(take);
    }
    *value = v;
    return true;
  }

 private:
  const uint8_t* m_data;
  size_t m_words;
  uint64_t m_pos = 0;
};

bool decode_symbol(const HuffTree& tree, BitReader& in, int16_t* value) {
  int32_t at = 0;
  while (tree.nodes[at].bits > 0) {
    uint32_t p = 0;
    if (!in.read(tree.nodes[at].bits, &p)) return false;
    at = tree.children[tree.nodes[at].first_child + static_cast<int32_t>(p)];
  }
  *value = tree.nodes[at].value;
  return true;
}

}  // namespace

std::unique_ptr<HuffTree> huff_tree_from_codes(const HuffCode* codes, int count) {
  if (codes == nullptr || count <= 0) return nullptr;
  std::vector<BinNode> bin(1);
  int used = 0;
  for (int i = 0; i < count; ++i) {
    if (codes[i].length == 0) continue;
    if (codes[i].length < 0 || codes[i].length > 32 || !insert_code(bin, codes[i])) return nullptr;
    ++used;
  }
  if (used == 0) return nullptr;
  std::vector<int> depth(bin.size(), 0);
  if (bin[0].leaf || min_leaf_depth(bin, 0, depth) < 0) return nullptr;
  auto tree = std::make_unique<HuffTree>();
  convert(bin, depth, 0, *tree);
  return tree;
}

std::unique_ptr<HuffTree> huff_tree_from_flat(const int16_t* flat, size_t n) {
  if (flat == nullptr || n < 2) return nullptr;
  auto tree = std::make_unique<HuffTree>();
  if (convert_flat(flat, n, 0, 0, *tree) < 0) return nullptr;
  return tree;
}

std::vector<int16_t> huff_tree_flatten(const HuffTree& tree) {
  std::vector<int16_t> out;
  if (!tree.nodes.empty()) flatten(tree, 0, out);
  return out;
}

int huff_bytes_decode(HuffDecoder* instance, const uint8_t* stream, size_t stream_bytes,
                      int count, uint8_t first, uint8_t* out) {
  if (instance == nullptr) return HUFF_NO_TREE;
  // The tree is kept in the instance for later calls; after a failed build it stays null and the
  // next call tries again.
  if (!instance->byte_tree) instance->byte_tree = huff_tree_from_codes(instance->byte_codes, HUFF_BYTE_CODES);
  if (!instance->byte_tree) return HUFF_NO_TREE;
  if (count <= 0) return HUFF_OK;
  out[0] = first;
  // Codes from 0x80 up are laid out in reverse above the lower half, so 0xFF becomes 129 and 0x80
  // becomes 256. Steps then cross smoothly between the halves: 129 with a step of -2 gives 127,
  // code 0x7F.
  int value = (first & 0x80) ? 384 - first : first;
  BitReader in(stream, stream != nullptr ? stream_bytes : 0);
  for (int i = 1; i < count; ++i) {
    int16_t step = 0;
    if (!decode_symbol(*instance->byte_tree, in, &step)) return HUFF_SHORT_STREAM;
    value += step;
    // Undoes that mapping in the low byte: 130 gives -258, stored as 0xFE.
    out[i] = static_cast<uint8_t>(value < 128 ? value : -128 - value);
  }
  return HUFF_OK;
}

int huff_12bit_decode(HuffDecoder* instance, const uint8_t* stream, size_t stream_bytes,
                      int count, int16_t first, int16_t* out, int rate, int bits) {
  if (instance == nullptr || rate != 16000 || bits != 12) return HUFF_NO_TREE;
  if (!instance->tree12) instance->tree12 = huff_tree_from_flat(instance->flat12, instance->flat12_len);
  if (!instance->tree12) return HUFF_NO_TREE;
  if (count <= 0) return HUFF_OK;
  out[0] = first;
  uint16_t value = static_cast<uint16_t>(first);
  BitReader in(stream, stream != nullptr ? stream_bytes : 0);
  for (int i = 1; i < count; ++i) {
    int16_t step = 0;
    if (!decode_symbol(*instance->tree12, in, &step)) return HUFF_SHORT_STREAM;
    // Steps count in units of 16, the lowest of the upper 12 bits; a first sample of 100 and a
    // step of -3 give 52. The unsigned sum wraps modulo 65536 instead of overflowing.
    value = static_cast<uint16_t>(value + static_cast<uint16_t>(step * 16));
    out[i] = static_cast<int16_t>(value);
  }
  return HUFF_OK;
}
