/*
 * Builds a Huffman code from symbol counts and uses it to code and decode byte strings. Counts go
 * through huffman_build_tree into a flat decode tree; huffman_code_table derives from it the codes
 * that huffman_encode looks up by symbol, while huffman_decode walks the tree itself. Both
 * directions rely on bit 1 meaning the left child and bit 0 the right, so a string must be decoded
 * with the tree its table came from. The functions share no state; the caller hands each result to
 * the next.
 */
#include "thamwick3/common/huffman_codec.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "thamwick3/common/bitbuffer.h"

namespace {

struct BuildNode {
  int32_t symbol;
  // 64 bits wide because a merged node holds the sum of 32-bit counts.
  uint64_t count;
  int32_t left;   // index in the build pool, -1 for none
  int32_t right;
};

// Pre-order flattening of the build tree rooted at node.
int32_t flatten(const std::vector<BuildNode>& pool, int32_t node, std::vector<t_decode>* out) {
  const auto at = static_cast<int32_t>(out->size());
  out->push_back(t_decode{pool[node].symbol, -1, -1});
  // The call runs before (*out)[at] is evaluated (C++17 assignment order), so the vector may grow
  // inside it; a reference to the node held across the call would dangle.
  if (pool[node].left >= 0) (*out)[at].left = flatten(pool, pool[node].left, out);
  if (pool[node].right >= 0) (*out)[at].right = flatten(pool, pool[node].right, out);
  return at;
}

// code = code * 2 + bit over 256 bits (little-endian bytes).
void append_bit(uint8_t* code, int bit) {
  // Goes from the top byte down so that code[i - 1] still has its old top bit when that bit is
  // carried into code[i].
  for (int i = HUFFMAN_CODE_BYTES - 1; i > 0; --i) code[i] = static_cast<uint8_t>((code[i] << 1) | (code[i - 1] >> 7));
  code[0] = static_cast<uint8_t>((code[0] << 1) | bit);
}

bool assign_codes(const std::vector<t_decode>& tree, int32_t node, t_encode code, int depth,
                  std::vector<t_encode>* table) {
  // The depth limit keeps the code within its 32 bytes and also ends a walk round a cycle in a
  // malformed tree.
  if (node < 0 || static_cast<size_t>(node) >= tree.size() || depth > HUFFMAN_CODE_BYTES * 8) return false;
  const t_decode& d = tree[static_cast<size_t>(node)];
  // Inner nodes carry symbol 0 as well, so a leaf is known by its missing children, not by its
  // symbol.
  if (d.left < 0 && d.right < 0) {
    if (d.symbol < 0 || d.symbol >= HUFFMAN_SYMBOLS) return false;
    code.n = depth;
    (*table)[static_cast<size_t>(d.symbol)] = code;
    return true;
  }
  if (d.left >= 0) {
    t_encode left = code;
    append_bit(left.code, 1);
    if (!assign_codes(tree, d.left, left, depth + 1, table)) return false;
  }
  if (d.right >= 0) {
    t_encode right = code;
    append_bit(right.code, 0);
    if (!assign_codes(tree, d.right, right, depth + 1, table)) return false;
  }
  return true;
}

int code_bit(const t_encode& entry, int bit) { return (entry.code[bit / 8] >> (bit % 8)) & 1; }

}  // namespace

// Starting at 1 gives a code even to bytes that are never counted; huffman_encode gives up on a
// symbol without one.
HuffmanCounts huffman_new_counts() {
  HuffmanCounts counts;
  std::fill(std::begin(counts.count), std::end(counts.count), 1u);
  return counts;
}

void huffman_count(HuffmanCounts* counts, const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) ++counts->count[bytes[i]];
  ++counts->count[HUFFMAN_END_SYMBOL];
}

std::vector<t_decode> huffman_build_tree(const HuffmanCounts& counts) {
  std::vector<BuildNode> pool;
  std::vector<int32_t> list;
  for (int s = 0; s < HUFFMAN_SYMBOLS; ++s) {
    pool.push_back(BuildNode{s, counts.count[s], -1, -1});
    list.push_back(s);
  }
  auto by_count = [&pool](int32_t a, int32_t b) { return pool[a].count > pool[b].count; };
  std::stable_sort(list.begin(), list.end(), by_count);
  while (!list.empty() && pool[list.back()].count == 0) list.pop_back();
  if (list.empty()) return {};
  // A lone leaf as root would get a code of 0 bits, which huffman_encode refuses; the extra parent
  // makes it the 1-bit code 1.
  if (list.size() == 1) {
    pool.push_back(BuildNode{0, pool[list[0]].count, list[0], -1});
    list[0] = static_cast<int32_t>(pool.size() - 1);
  }
  while (list.size() > 1) {
    const int32_t last = list.back();
    const int32_t before = list[list.size() - 2];
    // The list is sorted by falling count, so its last two nodes are the rarest. Counts A=5, B=2,
    // C=1 first join C (left) and B (right) into a node of 3, then that node (left) and A (right),
    // giving A=0, B=10, C=11.
    pool.push_back(BuildNode{0, pool[last].count + pool[before].count, last, before});
    list[list.size() - 2] = static_cast<int32_t>(pool.size() - 1);
    list.pop_back();
    std::stable_sort(list.begin(), list.end(), by_count);
  }
  std::vector<t_decode> tree;
  flatten(pool, list[0], &tree);
  return tree;
}

std::vector<t_encode> huffman_code_table(const std::vector<t_decode>& tree) {
  std::vector<t_encode> table(HUFFMAN_SYMBOLS, t_encode{});
  if (tree.empty() || !assign_codes(tree, 0, t_encode{}, 0, &table)) return {};
  return table;
}

std::vector<uint8_t> huffman_encode(const t_encode* table, const uint8_t* bytes, size_t n) {
  // Room for the longest code, 256 bits, for each byte and the end symbol.
  std::vector<uint8_t> area(HUFFMAN_CODE_BYTES * (n + 1), 0);
  BitBuffer buffer;
  bits_output_start(&buffer, area.data(), area.size());
  for (size_t i = 0; i <= n; ++i) {
    const t_encode& entry = table[i < n ? bytes[i] : HUFFMAN_END_SYMBOL];
    if (entry.n <= 0) return {};
    for (int bit = entry.n - 1; bit >= 0; --bit) OutputBit(&buffer, code_bit(entry, bit));
  }
  area.resize(bits_output_finish(&buffer, nullptr));
  return area;
}

std::vector<uint8_t> huffman_decode(const t_decode* tree, size_t nodes, const uint8_t* coded, size_t n,
                                    bool* decoded_all) {
  std::vector<uint8_t> out;
  if (decoded_all != nullptr) *decoded_all = false;
  if (nodes == 0) return out;
  const size_t limit = 8 * n;
  size_t node = 0;
  for (size_t bit = 0;;) {
    const t_decode& d = tree[node];
    if (d.left < 0 && d.right < 0) {
      if (d.symbol == HUFFMAN_END_SYMBOL) {
        if (decoded_all != nullptr) *decoded_all = true;
        return out;
      }
      // A root that is itself a leaf uses up no bits, so without this bound the loop would never
      // end.
      if (out.size() >= limit) return out;
      out.push_back(static_cast<uint8_t>(d.symbol));
      node = 0;
      continue;
    }
    // Tested after the leaf case, so a symbol completed by the very last bit is still delivered.
    if (bit >= limit) return out;
    const int value = (coded[bit / 8] >> (7 - bit % 8)) & 1;
    ++bit;
    const int32_t next = value != 0 ? d.left : d.right;
    if (next < 0 || static_cast<size_t>(next) >= nodes) return out;
    node = static_cast<size_t>(next);
  }
}

void huffman_write_tables(FILE* file, const t_encode* table, const t_decode* tree, size_t nodes) {
  std::fputs("/* This file has been automatically generated */\n\n", file);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[32] = "";
  localtime_r(&now, &local);
  asctime_r(&local, when);
  std::fprintf(file, "static const char huffman_version[] = \"%.24s\";\n\n", when);
  std::fputs("static const t_encode encodes[] = {\n", file);
  for (int s = 0; s < HUFFMAN_SYMBOLS; ++s) {
    std::fputs("  {{", file);
    for (int i = 0; i < HUFFMAN_CODE_BYTES; ++i) {
      std::fprintf(file, "%u%s", static_cast<unsigned>(table[s].code[i]), i + 1 < HUFFMAN_CODE_BYTES ? ", " : "}, ");
    }
    std::fprintf(file, "%d},\n", table[s].n);
  }
  std::fputs("};\n\n", file);
  std::fputs("static const t_decode decodes[] = {\n", file);
  // The highest child index met so far; writing stops there, so trailing nodes that no written
  // node points to are left out.
  long last = 0;
  for (long i = 0; i <= last && static_cast<size_t>(i) < nodes; ++i) {
    std::fprintf(file, "  {%d, %ld, %ld},\n", tree[i].symbol, static_cast<long>(tree[i].left),
                 static_cast<long>(tree[i].right));
    last = std::max({last, static_cast<long>(tree[i].left), static_cast<long>(tree[i].right)});
  }
  std::fputs("};\n", file);
}

int bytes_equal(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0 ? 1 : 0; }
