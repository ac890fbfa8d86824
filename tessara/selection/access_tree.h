// Access trees of the unit selection: for every ordered pair of phones, a
// tree of the recorded units whose phone sequence begins with that pair,
// each depth one phone longer; and their serialised form, the access block
// that lives in static data (built from an .axm or read from an .acc).
//
// Access block (all offsets from the block's start, little-endian):
//   g x g i32 root offsets, cell (i, j) at 4 (i g + j), 0: no tree;
//   nodes, each at a multiple of 4: i32 child, i32 sibling, i32 first-unit
//   index (of the node's units in the .cat vectors), i16 unit count, u8 key
//   length, the key (one phone index per byte), then from the next multiple
//   of 4 the unit entries of 8 bytes: i32 unit, u8 first, u8 last, u8 part,
//   u8 padding.
// Trees are written downwards from the block's end, so a node's child and
// sibling always lie above it; a reader takes a link only when it points
// above the node it leaves (no loop), and a child only when its key is
// longer (bounded depth).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "global/syc/sycmsg.h"

inline constexpr const char* SEL_SOURCE_ACCESS = "tessara/selection/access_tree";

// Most units a POLYPHONE node keeps.
inline constexpr int ACCESS_MAX_NODE_UNITS = 1429;
// Depth limits of a path read.
inline constexpr int ACCESS_DEPTH_ROOT = 2;
inline constexpr int ACCESS_DEPTH_ALL = 255;

struct AccessUnit {
  int32_t unit = 0;   // unit number (types 0, 2) or description offset (type 3)
  uint8_t first = 0;  // phonemes of the unit within its description (type 3)
  uint8_t last = 0;
  uint8_t part = 0;
};

// A node in memory. Its sibling chain is freed without recursion.
struct AccessNode {
  std::unique_ptr<AccessNode> child;
  std::unique_ptr<AccessNode> sibling;
  int32_t first_unit = 0;
  std::vector<AccessUnit> units;
  std::vector<uint8_t> key;

  AccessNode() = default;
  AccessNode(const AccessNode&) = delete;
  AccessNode& operator=(const AccessNode&) = delete;
  ~AccessNode();
};

// A unit to insert: its key and entry.
struct AccessKeyedUnit {
  const uint8_t* key = nullptr;
  int length = 0;
  AccessUnit entry;
};

// Bytes a node of a key of `length` phones takes in a block, without units.
inline size_t access_node_bytes(int length) { return (15 + static_cast<size_t>(length) + 3) & ~size_t{3}; }
inline constexpr size_t ACCESS_UNIT_BYTES = 8;

// Inserts a unit into the tree hanging from *slot at `depth` (2 for a
// root) and adds the serialised size of what it creates to *size. Returns
// 1, or 0 when memory fails (reported).
int access_tree_insert(SycProcess* engine, std::unique_ptr<AccessNode>* slot, size_t* size, const AccessKeyedUnit& unit,
                       int depth, int unit_type);

// Serialises the trees of the g x g cells (cells[i g + j]) into block
// (g g 4 + size bytes, the sizes access_tree_insert counted): the root
// offsets first, the trees written downwards from the block's end, the
// last cell first. False after "impossible d'ecrire une unite de l'arbre
// d'acces\n".
bool access_block_write(SycProcess* engine, const std::vector<std::unique_ptr<AccessNode>>& cells, int g,
                        uint8_t* block, size_t block_size);

// A serialised access block, read with every offset checked.
class AccessBlock {
 public:
  AccessBlock() = default;
  AccessBlock(const uint8_t* data, size_t size, int phones) : m_data(data), m_size(size), m_phones(phones) {}

  // The block holds its g x g root offsets.
  bool valid() const;
  int phones() const { return m_phones; }
  const uint8_t* data() const { return m_data; }
  size_t size() const { return m_size; }
  // The root offset of cell (first, second), 0 when none or out of range.
  int32_t root(int first, int second) const;

  struct Node {
    int32_t child = 0;
    int32_t sibling = 0;
    int32_t first_unit = 0;
    int count = 0;
    int key_length = 0;
    const uint8_t* key = nullptr;
    size_t units = 0;  // offset of the first unit entry
  };
  // The node at offset when it lies whole within the block.
  bool node(int32_t offset, Node* out) const;
  AccessUnit unit(const Node& node, int k) const;
  // A copy of the node (no child, no sibling).
  std::unique_ptr<AccessNode> copy(const Node& node) const;

 private:
  const uint8_t* m_data = nullptr;
  size_t m_size = 0;
  int m_phones = 0;
};

// Reads the whole tree at offset (children and siblings); null for none
// or an unreadable node, or after "allocation de memoire impossible\n".
std::unique_ptr<AccessNode> access_tree_read(SycProcess* engine, const AccessBlock& block, int32_t offset);

// Copies the nodes of the path that the phonemes (count phone indices from
// the start position) take from the node at offset, down to keys of at
// most `depth_limit` phones (ACCESS_DEPTH_ROOT: the root alone). Null when
// nothing matches.
std::unique_ptr<AccessNode> access_tree_load_path(const AccessBlock& block, int32_t offset, const uint8_t* phonemes,
                                                  int count, int depth_limit);

// Trace of a tree at level 1.
void access_tree_print(SycProcess* engine, const AccessNode* node, int depth);
