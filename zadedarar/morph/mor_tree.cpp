// The symbol table, the string table and the character tree of MorData.
#include <cstring>

#include "global/syc/sykimpl.h"
#include "zadedarar/morph/mor_build.h"
#include "zadedarar/morph/mor_tree_internal.h"

namespace {

// The C-locale upper case of a name, at most MOR_SYMBOL_SIZE - 1 bytes;
// false when it is longer.
bool upper_name(const char* name, char out[MOR_SYMBOL_SIZE]) {
  size_t i = 0;
  for (; name[i] != '\0'; ++i) {
    if (i + 1 >= static_cast<size_t>(MOR_SYMBOL_SIZE)) return false;
    const char c = name[i];
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  out[i] = '\0';
  return true;
}

int chunk_length(const MorTreeNode& node) { return static_cast<int>(strnlen(node.chunk, MOR_CHUNK - 1)); }

}  // namespace

// An offset outside the table, or a string without a NUL before the table ends, gives "", so
// callers can use the result without a null check.
const char* mor_string(const MorData& data, int32_t offset) {
  if (offset < 0 || offset >= MOR_STRINGS) return "";
  if (std::memchr(data.strings + offset, '\0', static_cast<size_t>(MOR_STRINGS - offset)) == nullptr) return "";
  return data.strings + offset;
}

// Null for an index outside the table; the loops over next take it as the end of the chain.
const MorLexEntry* mor_entry(const MorData& data, int32_t index) {
  if (index < 0 || index >= data.entry_count || index >= MOR_ENTRIES) return nullptr;
  return &data.entries[index];
}

const char* mor_symbol_name(const MorData& data, int symbol) {
  if (symbol < 0 || symbol >= MOR_SYMBOLS || symbol >= data.symbol_count) return "";
  const char* name = data.symbols[symbol];
  return std::memchr(name, '\0', MOR_SYMBOL_SIZE) != nullptr ? name : "";
}

// Names are compared in upper case, the form in which mor_symbol_index stores them, so the case of
// a to z does not matter. An unknown name and one that is too long both give -1.
int mor_symbol_find(const MorData& data, const char* name) {
  char upper[MOR_SYMBOL_SIZE];
  if (!upper_name(name, upper)) return -1;
  const int count = data.symbol_count < MOR_SYMBOLS ? data.symbol_count : MOR_SYMBOLS;
  for (int i = 0; i < count; ++i) {
    if (std::strncmp(data.symbols[i], upper, MOR_SYMBOL_SIZE) == 0) return i;
  }
  return -1;
}

int mor_symbol_index(SycProcess* engine, MorData& data, const char* name) {
  char upper[MOR_SYMBOL_SIZE];
  if (!upper_name(name, upper)) {
    SycMsg(engine, SYC_LVL_FATALE, "*** symbol name longer than %d characters: '%s'\n", MOR_SYMBOL_SIZE - 1, name);
    return -1;
  }
  const int found = mor_symbol_find(data, upper);
  if (found >= 0) return found;
  // The last slot stays free: with a table of 100, index 98 would be the last one given out.
  if (data.symbol_count >= MOR_SYMBOLS - 1) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many terminal symbols\n");
    return -1;
  }
  std::memcpy(data.symbols[data.symbol_count], upper, MOR_SYMBOL_SIZE);
  return data.symbol_count++;
}

// Appends the text at string_end without looking for an equal string. The NUL counts too, so 4
// characters take 5 bytes. Without enough room nothing is written and string_end stays.
int32_t mor_store_string(SycProcess* engine, MorData& data, const char* text) {
  const size_t need = std::strlen(text) + 1;
  if (data.string_end < 0 || static_cast<size_t>(MOR_STRINGS - data.string_end) < need) {
    SycMsg(engine, SYC_LVL_FATALE, "*** string table overflow upon storing string '%s'\n", text);
    return data.string_end;
  }
  const int32_t offset = data.string_end;
  std::memcpy(data.strings + offset, text, need);
  data.string_end += static_cast<int32_t>(need);
  return offset;
}

// Moves a place in the tree on by one character. The place is a node and the index of the next
// chunk character to compare. A node of -1 afterwards means that no key goes on this way; a result
// of -1 with a valid node only means that no entry ends here. In the chunk "aus", u moves the
// position from 1 to 2 and gives -1, then s moves it to 3 and gives the node's entry.
int mor_tree_step(const MorData& data, uint8_t c, int* node, int* position) {
  int n = *node;
  int p = *position;
  if (n < 0 || n >= MOR_NODES || n >= data.node_count || p < 0 || p >= MOR_CHUNK) {
    *node = -1;
    return -1;
  }
  // A zero stands for no character: the place stays, and its entry is given again.
  if (c != 0) {
    // first_node saves the walk over the root's children. The first character is matched by that
    // choice, so the position starts at 1.
    if (n == 0) {
      n = data.first_node[c];
      p = 1;
    } else if (data.nodes[n].chunk[p] != '\0') {
      if (static_cast<uint8_t>(data.nodes[n].chunk[p]) == c) {
        ++p;
      } else {
        n = -1;
      }
    } else {
      int child = data.nodes[n].child;
      // Children stand in ascending order of their first character; the
      // walk is bounded by the node count against a damaged block.
      for (int steps = 0; child >= 0 && child < data.node_count && steps < MOR_NODES; ++steps) {
        const uint8_t first = static_cast<uint8_t>(data.nodes[child].chunk[0]);
        if (first >= c) break;
        child = data.nodes[child].sibling;
      }
      if (child >= 0 && child < data.node_count && static_cast<uint8_t>(data.nodes[child].chunk[0]) == c) {
        n = child;
        p = 1;
      } else {
        n = -1;
      }
    }
  }
  *node = n;
  *position = p;
  // The node number may just have been read from the data, so it is checked before it is used as
  // an index.
  if (n < 0 || n >= data.node_count || n >= MOR_NODES || p >= MOR_CHUNK) {
    *node = -1;
    return -1;
  }
  // Inside a chunk the entry belongs to the longer key and is not given yet.
  return data.nodes[n].chunk[p] == '\0' ? data.nodes[n].entry : -1;
}

namespace mor_tree {

int new_node(SycProcess* engine, MorData& data) {
  if (data.node_count >= MOR_NODES) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many nodes in character tree");
    return -1;
  }
  MorTreeNode& node = data.nodes[data.node_count];
  std::memset(node.chunk, 0, sizeof node.chunk);
  node.child = -1;
  node.sibling = -1;
  node.entry = -1;
  return data.node_count++;
}

void init(SycProcess* engine, MorData& data) {
  data.node_count = 0;
  new_node(engine, data);  // the root
  // Counting down and linking each node at the front leaves the root's children in ascending
  // order. The node numbers run the other way: character 255 gets node 1 and character 1 gets node
  // 255.
  for (int c = 255; c >= 1; --c) {
    const int n = new_node(engine, data);
    data.nodes[n].chunk[0] = static_cast<char>(c);
    data.nodes[n].sibling = data.nodes[0].child;
    data.nodes[0].child = static_cast<int16_t>(n);
    data.first_node[c] = n;
  }
  data.first_node[0] = 0;
}

// Cuts a chunk in two: "haus" at position 2 keeps "ha" in the old node, and a new only child "us"
// takes over its children and its entry. The old node keeps its number, so links from its parent
// and siblings stay valid.
bool split(SycProcess* engine, MorData& data, int node, int position) {
  const int rest = new_node(engine, data);
  if (rest < 0) return false;
  MorTreeNode& n = data.nodes[node];
  MorTreeNode& r = data.nodes[rest];
  std::memcpy(r.chunk, n.chunk + position, static_cast<size_t>(MOR_CHUNK - position));
  r.child = n.child;
  r.entry = n.entry;
  std::memset(n.chunk + position, 0, static_cast<size_t>(MOR_CHUNK - position));
  n.child = static_cast<int16_t>(rest);
  n.entry = -1;
  return true;
}

// A new child of node with the one character c, among the children in
// ascending order of their first character.
int insert_child(SycProcess* engine, MorData& data, int node, uint8_t c) {
  // The node is taken before any link is changed, so a full table leaves the tree as it was.
  const int child = new_node(engine, data);
  if (child < 0) return -1;
  data.nodes[child].chunk[0] = static_cast<char>(c);
  // link points at the field to change, be it the parent's child or a sibling's link, so inserting
  // at the front, in the middle or at the end is the same step.
  int16_t* link = &data.nodes[node].child;
  while (*link >= 0 && static_cast<uint8_t>(data.nodes[*link].chunk[0]) < c) link = &data.nodes[*link].sibling;
  data.nodes[child].sibling = *link;
  *link = static_cast<int16_t>(child);
  return child;
}

bool add_char(SycProcess* engine, MorData& data, uint8_t c, int* node, int* position) {
  int n = *node;
  int p = *position;
  if (n == 0) {
    *node = data.first_node[c];
    *position = 1;
    return true;
  }
  MorTreeNode& current = data.nodes[n];
  if (current.chunk[p] != '\0') {
    if (static_cast<uint8_t>(current.chunk[p]) == c) {
      *position = p + 1;
      return true;
    }
    // The character diverges inside the chunk.
    if (!split(engine, data, n, p)) return false;
  } else {
    for (int child = current.child; child >= 0; child = data.nodes[child].sibling) {
      if (static_cast<uint8_t>(data.nodes[child].chunk[0]) == c) {
        *node = child;
        *position = 1;
        return true;
      }
    }
    // A chunk may grow only while the node has neither an entry nor children. Otherwise the entry
    // of "ha" would move to "haus" when that key is added, and the children would hang behind the
    // wrong text.
    if (current.child < 0 && current.entry < 0 && chunk_length(current) < MOR_CHUNK - 1) {
      current.chunk[p] = static_cast<char>(c);
      *position = p + 1;
      return true;
    }
  }
  // Reached after a split or when the node cannot grow. Adding "hat" to a chunk "haus" splits it
  // into "ha" and "us", and t becomes a child in front of "us".
  const int child = insert_child(engine, data, n, c);
  if (child < 0) return false;
  *node = child;
  *position = 1;
  return true;
}

// Returns the node where the key ends, the root for an empty key. The caller must set the entry
// before it adds the next key, because add_char lengthens the chunk of a childless node that has
// none.
int add_key(SycProcess* engine, MorData& data, const char* key) {
  int node = 0;
  int position = 0;
  for (const char* k = key; *k != '\0'; ++k) {
    if (!add_char(engine, data, static_cast<uint8_t>(*k), &node, &position)) return -1;
  }
  // A key that ends inside a chunk, as "ha" does in "haus", needs a node that ends there too. The
  // split leaves the first half under the same number, so node is still the one to return.
  if (node != 0 && data.nodes[node].chunk[position] != '\0' && !split(engine, data, node, position)) return -1;
  return node;
}

}  // namespace mor_tree
