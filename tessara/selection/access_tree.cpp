// Access trees: insertion, serialisation and checked reading.
#include "tessara/selection/access_tree.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/byteio.h"
#include "global/appl/dicophon.h"

namespace {

// 4 + 4 + 4 + 2 + 1 bytes; the key starts right after them, at offset 15.
constexpr int kNodeHeader = 15;  // child, sibling, first unit, count, key length

// -1, 0 or 1 as the node's key compares with the key's first bytes
// (unsigned bytes).
int compare_keys(const std::vector<uint8_t>& node_key, const uint8_t* key, int length) {
  // Both sides must have length bytes. That holds during insertion because the nodes of one
  // sibling chain are all made at the same depth.
  const int c = std::memcmp(node_key.data(), key, static_cast<size_t>(length));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::unique_ptr<AccessNode> new_node(const AccessKeyedUnit& unit, int depth) {
  std::unique_ptr<AccessNode> node(new (std::nothrow) AccessNode);
  if (node) node->key.assign(unit.key, unit.key + depth);
  return node;
}

int memory_failed(SycProcess* engine) {
  SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire pour arbre d'acces impossible\n");
  return 0;
}

// The unit reaches the node of its whole key.
void add_unit(SycProcess* engine, AccessNode* node, size_t* size, const AccessUnit& entry, int unit_type) {
  // The first unit is accepted whatever the dictionary type; the type matters only from the second
  // unit with the same key.
  if (node->units.empty()) {
    node->units.push_back(entry);
    *size += ACCESS_UNIT_BYTES;
    return;
  }
  switch (unit_type) {
    case DICOPHON_DIPHONE:
    case DICOPHON_CRYPTO:
      SycMsg(engine, SYC_LVL_ATTENTION, "l'unite est deja presente dans l'arbre d'acces\n");
      return;
    case DICOPHON_POLYPHONE:
      // Units beyond the limit are dropped without a message, and *size grows only for those
      // stored, so it keeps matching what will be written.
      if (static_cast<int>(node->units.size()) < ACCESS_MAX_NODE_UNITS) {
        node->units.push_back(entry);
        *size += ACCESS_UNIT_BYTES;
      }
      return;
    default:
      SycMsg(engine, SYC_LVL_ATTENTION,
             "traitement specifique aux dictionnaires de diphones, de cryptos ou de polyphones\n");
      return;
  }
}

// Writes downwards: the node's sibling chain and child trees, its units,
// its key and header. *position ends at the node's start.
class BlockWriter {
 public:
  BlockWriter(uint8_t* block, size_t floor) : m_block(block), m_floor(floor) {}

  // Siblings and children are written before the node because its header needs their offsets. As
  // the position moves downwards, both end up at higher offsets than the node, which is the order
  // the readers demand of links. Returns false when the space above the root table runs out.
  bool write(const AccessNode* node, size_t* position, int32_t* start) {
    int32_t sibling = 0;
    int32_t child = 0;
    if (node->sibling && !write(node->sibling.get(), position, &sibling)) return false;
    if (node->child && !write(node->child.get(), position, &child)) return false;
    const size_t units = node->units.size() * ACCESS_UNIT_BYTES;
    const size_t bytes = access_node_bytes(static_cast<int>(node->key.size()));
    // The room is tested as a sum on the right, since subtracting from the unsigned position could
    // wrap around.
    if (*position % 4 != 0 || *position < m_floor + units + bytes) return false;
    size_t p = *position;
    // Goes from the last unit to the first while descending, so unit 0 ends up directly after the
    // node's header and key.
    for (size_t k = node->units.size(); k-- > 0;) {
      p -= ACCESS_UNIT_BYTES;
      const AccessUnit& u = node->units[k];
      kvx::put_le32(m_block + p, static_cast<uint32_t>(u.unit));
      m_block[p + 4] = u.first;
      m_block[p + 5] = u.last;
      m_block[p + 6] = u.part;
      m_block[p + 7] = 0;
    }
    p -= bytes;
    uint8_t* n = m_block + p;
    // Clears the bytes that access_node_bytes may count beyond the header and key.
    std::memset(n, 0, bytes);
    kvx::put_le32(n, static_cast<uint32_t>(child));
    kvx::put_le32(n + 4, static_cast<uint32_t>(sibling));
    kvx::put_le32(n + 8, static_cast<uint32_t>(node->first_unit));
    kvx::put_le16(n + 12, static_cast<uint16_t>(node->units.size()));
    n[14] = static_cast<uint8_t>(node->key.size());
    std::memcpy(n + kNodeHeader, node->key.data(), node->key.size());
    *position = p;
    *start = static_cast<int32_t>(p);
    return true;
  }

 private:
  uint8_t* m_block;
  size_t m_floor;  // the root offsets end here
};

}  // namespace

// Unlinks the sibling chain in a loop, so a long chain does not recurse once per sibling; only
// child trees are destroyed recursively.
AccessNode::~AccessNode() {
  std::unique_ptr<AccessNode> next = std::move(sibling);
  while (next) next = std::move(next->sibling);
}

// Works on the link rather than the node, so inserting at the head, middle or end of a chain is
// the same operation. From depth 2, the key 5 9 2 finds or makes node 5 9, then its child 5 9 2,
// which gets the unit. Returns 0 only when memory runs out; a duplicate refused by add_unit still
// gives 1.
int access_tree_insert(SycProcess* engine, std::unique_ptr<AccessNode>* slot, size_t* size, const AccessKeyedUnit& unit,
                       int depth, int unit_type) {
  if (depth > unit.length) return 1;
  for (;;) {
    AccessNode* node = slot->get();
    // The end of the chain counts as a greater key, so both cases insert at this link.
    const int order = node != nullptr ? compare_keys(node->key, unit.key, depth) : 1;
    if (order < 0) {
      slot = &node->sibling;
      continue;
    }
    if (order > 0) {
      std::unique_ptr<AccessNode> made = new_node(unit, depth);
      if (!made) return memory_failed(engine);
      // The rest of the chain hangs behind the new node, which keeps siblings in ascending order:
      // 4 3 goes between 4 1 and 4 6. access_tree_load_path depends on that order to stop early.
      made->sibling = std::move(*slot);
      *slot = std::move(made);
      node = slot->get();
      *size += access_node_bytes(depth);
    }
    // Nodes passed on the way down receive no unit of their own, only the one for the whole key
    // does.
    if (depth < unit.length) return access_tree_insert(engine, &node->child, size, unit, depth + 1, unit_type);
    try {
      add_unit(engine, node, size, unit.entry, unit_type);
    } catch (const std::bad_alloc&) {
      return memory_failed(engine);
    }
    return 1;
  }
}

bool access_block_write(SycProcess* engine, const std::vector<std::unique_ptr<AccessNode>>& cells, int g,
                        uint8_t* block, size_t block_size) {
  const size_t roots = static_cast<size_t>(g) * static_cast<size_t>(g) * 4;
  BlockWriter writer(block, roots);
  // Rounds the end down to a multiple of 4, so 1003 becomes 1000; the writer refuses an unaligned
  // position.
  size_t position = block_size & ~size_t{3};
  std::vector<int32_t> offsets(cells.size(), 0);
  // Filling from the top with the last cell first leaves the trees in cell order in the block.
  for (size_t c = cells.size(); c-- > 0;) {
    if (cells[c] && !writer.write(cells[c].get(), &position, &offsets[c])) {
      SycMsg(engine, SYC_LVL_ATTENTION, "impossible d'ecrire une unite de l'arbre d'acces\n");
      return false;
    }
  }
  // The root table comes last, once the offsets are known. A cell without a tree keeps 0, which
  // cannot be a node's offset because the table itself starts there.
  std::memset(block, 0, std::min(roots, block_size));
  for (size_t c = 0; c < cells.size() && 4 * c + 4 <= roots; ++c) kvx::put_le32(block + 4 * c, static_cast<uint32_t>(offsets[c]));
  return true;
}

// ---------------------------------------------------------------------------
// Reading.

bool AccessBlock::valid() const {
  return m_data != nullptr && m_phones > 0 && m_phones <= DICOPHON_MAX_PHONES &&
         m_size >= static_cast<size_t>(m_phones) * static_cast<size_t>(m_phones) * 4;
}

// Returns 0 both for a pair without a tree and for numbers out of range. With 40 phones, the pair
// 2, 5 is cell 2 * 40 + 5 = 85, read at byte 340.
int32_t AccessBlock::root(int first, int second) const {
  if (!valid() || first < 0 || second < 0 || first >= m_phones || second >= m_phones) return 0;
  return kvx::get_le32s(m_data + 4 * (static_cast<size_t>(first) * static_cast<size_t>(m_phones) + second));
}

// Checks in steps: the offset is aligned and beyond the root table, the fixed header fits, then
// the key and units that the header announces fit too. Use *out only after true, as it may be
// partly filled otherwise.
bool AccessBlock::node(int32_t offset, Node* out) const {
  const size_t roots = static_cast<size_t>(m_phones) * static_cast<size_t>(m_phones) * 4;
  if (!valid() || offset <= 0 || offset % 4 != 0 || static_cast<size_t>(offset) < roots) return false;
  const size_t at = static_cast<size_t>(offset);
  if (at + kNodeHeader > m_size) return false;
  const uint8_t* n = m_data + at;
  out->child = kvx::get_le32s(n);
  out->sibling = kvx::get_le32s(n + 4);
  out->first_unit = kvx::get_le32s(n + 8);
  out->count = kvx::get_le16s(n + 12);
  out->key_length = n[14];
  out->key = n + kNodeHeader;
  out->units = at + access_node_bytes(out->key_length);
  return out->count >= 0 && at + kNodeHeader + static_cast<size_t>(out->key_length) <= m_size &&
         out->units + static_cast<size_t>(out->count) * ACCESS_UNIT_BYTES <= m_size;
}

// Does no checking of its own: the node must have come from a successful node() call and k must
// lie below its count.
AccessUnit AccessBlock::unit(const Node& node, int k) const {
  const uint8_t* u = m_data + node.units + static_cast<size_t>(k) * ACCESS_UNIT_BYTES;
  return AccessUnit{kvx::get_le32s(u), u[4], u[5], u[6]};
}

// Child and sibling stay null for the caller to attach. A failed allocation gives null instead of
// an exception.
std::unique_ptr<AccessNode> AccessBlock::copy(const Node& node) const {
  std::unique_ptr<AccessNode> out(new (std::nothrow) AccessNode);
  if (!out) return out;
  try {
    out->first_unit = node.first_unit;
    out->key.assign(node.key, node.key + node.key_length);
    out->units.reserve(static_cast<size_t>(node.count));
    for (int k = 0; k < node.count; ++k) out->units.push_back(unit(node, k));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return out;
}

namespace {

// A link leaving the node at `from` that a reader may follow.
bool forward_link(int32_t from, int32_t link) { return link > from; }

// Walks siblings in a loop and recurses into children. An unreadable sibling link ends the chain
// with the nodes read so far, whereas a failed allocation sets *failed and discards the whole
// result.
std::unique_ptr<AccessNode> read_tree(SycProcess* engine, const AccessBlock& block, int32_t offset, bool* failed) {
  std::unique_ptr<AccessNode> first;
  std::unique_ptr<AccessNode>* tail = &first;
  int32_t from = -1;
  // Offsets must strictly increase along the chain, so a link pointing backwards cannot make the
  // loop run forever.
  for (AccessBlock::Node n; offset != 0 && offset > from && block.node(offset, &n);) {
    std::unique_ptr<AccessNode> copy = block.copy(n);
    if (!copy) {
      SycMsg(engine, SYC_LVL_ATTENTION, "allocation de memoire impossible\n");
      *failed = true;
      return nullptr;
    }
    AccessBlock::Node child;
    // Each child key must be longer than its parent's, and since its length is one byte, the
    // recursion depth is bounded. A child failing these tests is left out and its parent kept.
    if (forward_link(offset, n.child) && block.node(n.child, &child) && child.key_length > n.key_length) {
      copy->child = read_tree(engine, block, n.child, failed);
      if (*failed) return nullptr;
    }
    *tail = std::move(copy);
    tail = &(*tail)->sibling;
    from = offset;
    offset = n.sibling;
  }
  return first;
}

}  // namespace

// The failure flag is not passed on, so null means either that nothing was readable at the offset
// or that memory ran out.
std::unique_ptr<AccessNode> access_tree_read(SycProcess* engine, const AccessBlock& block, int32_t offset) {
  bool failed = false;
  return read_tree(engine, block, offset, &failed);
}

// Returns a single chain linked through child, one node per level, with the siblings passed over
// left out. For phonemes 4 7 2 it copies root 4 7, skips child 4 7 1 and copies 4 7 2, where the
// key reaches count. Without comparison it takes the first node of each level.
std::unique_ptr<AccessNode> access_tree_load_path(const AccessBlock& block, int32_t offset, const uint8_t* phonemes,
                                                  int count, int depth_limit) {
  std::unique_ptr<AccessNode> path;
  std::unique_ptr<AccessNode>* tail = &path;
  const bool compare = phonemes != nullptr && depth_limit != ACCESS_DEPTH_ROOT;
  int32_t from = -1;
  int parent_length = 0;
  for (AccessBlock::Node n; offset > from && block.node(offset, &n);) {
    if (n.key_length <= parent_length) break;
    if (compare) {
      // Must precede the memcmp, which would otherwise read beyond the count phonemes.
      if (n.key_length > count) break;
      const int order = std::memcmp(phonemes, n.key, static_cast<size_t>(n.key_length));
      if (order > 0) {
        from = offset;
        offset = n.sibling;
        continue;
      }
      // Siblings ascend, so once a key is greater than the phonemes no later one can match.
      if (order < 0) break;
    }
    *tail = block.copy(n);
    // When the copy fails, the levels already collected are still returned.
    if (!*tail) break;
    tail = &(*tail)->child;
    if (n.child == 0 || n.key_length >= depth_limit || n.key_length >= count) break;
    from = offset;
    // Updated only when going down a level, so siblings are measured against their parent and not
    // against each other.
    parent_length = n.key_length;
    offset = n.child;
  }
  return path;
}

// Prints a node, its units and its child tree before the next sibling; only children recurse, and
// depth serves just as the printed level.
void access_tree_print(SycProcess* engine, const AccessNode* node, int depth) {
  for (; node != nullptr; node = node->sibling.get()) {
    const size_t n = node->key.size();
    SycMsg(engine, SYC_LVL_TRACE, "acces : %d, nom : %d", depth, n > 0 ? node->key[0] : 0);
    for (size_t k = 1; k + 1 < n; ++k) SycMsg(engine, SYC_LVL_TRACE, " %d", node->key[k]);
    if (n > 1) SycMsg(engine, SYC_LVL_TRACE, " %d\n", node->key[n - 1]);
    for (size_t u = 0; u < node->units.size(); ++u)
      SycMsg(engine, SYC_LVL_TRACE, "no %d, coor : %d, deb : %d fin : %d\n", static_cast<int>(u), node->units[u].unit,
             node->units[u].first, node->units[u].last);
    if (node->child) access_tree_print(engine, node->child.get(), depth + 1);
  }
}
