#include "thamwick3/common/trie.h"

namespace {

// Binary search of c among edges[0, count): true with the edge's place when
// found.
bool find_edge(const TrieEdge* edges, size_t count, char c, size_t* place) {
  const auto key = static_cast<uint8_t>(c);
  size_t low = 0;
  size_t high = count;
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const auto here = static_cast<uint8_t>(edges[mid].character);
    if (here == key) {
      *place = mid;
      return true;
    }
    if (here < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return false;
}

// The trie while it grows: each node's children chained in character
// order, all nodes in one vector (no allocation per node).
struct GrowingNode {
  int32_t first_child = -1;
  int32_t next_sibling = -1;
  int32_t row = 0;  // the string ending here, 0 for none
  char character = '\0';
};

// Follows or adds the child of c under node current; the child's index.
int32_t child_for(std::vector<GrowingNode>& nodes, int32_t current, char c) {
  const auto key = static_cast<uint8_t>(c);
  int32_t* link = &nodes[static_cast<size_t>(current)].first_child;
  while (*link >= 0) {
    const GrowingNode& child = nodes[static_cast<size_t>(*link)];
    const auto here = static_cast<uint8_t>(child.character);
    if (here == key) return *link;
    if (here > key) break;
    link = &nodes[static_cast<size_t>(*link)].next_sibling;
  }
  const auto added = static_cast<int32_t>(nodes.size());
  GrowingNode fresh;
  fresh.next_sibling = *link;
  fresh.character = c;
  *link = added;  // before the push: it may move the nodes
  nodes.push_back(fresh);
  return added;
}

}  // namespace

Trie* trie_build(const std::function<const char*(int)>& row) {
  std::vector<GrowingNode> nodes(1);
  for (int i = 0;; ++i) {
    const char* text = row(i);
    if (text == nullptr) break;
    if (*text == '\0') continue;
    int32_t current = 0;
    for (const char* p = text; *p != '\0'; ++p) current = child_for(nodes, current, *p);
    GrowingNode& last = nodes[static_cast<size_t>(current)];
    if (last.row == 0) last.row = i + 1;
  }
  auto* trie = new Trie;
  trie->nodes.reserve(nodes.size());
  trie->edges.reserve(nodes.size() * 2);
  for (const GrowingNode& n : nodes) {
    const auto first = static_cast<int32_t>(trie->edges.size());
    if (n.row != 0) trie->edges.push_back(TrieEdge{'\0', 0});
    for (int32_t c = n.first_child; c >= 0; c = nodes[static_cast<size_t>(c)].next_sibling) {
      trie->edges.push_back(TrieEdge{nodes[static_cast<size_t>(c)].character, c});
    }
    trie->nodes.push_back(TrieNode{first, static_cast<int32_t>(trie->edges.size()) - first, n.row});
  }
  return trie;
}

int trie_lookup(const char* text, const Trie* trie) {
  if (trie == nullptr || text == nullptr) return 0;
  size_t current = 0;
  for (const char* p = text;; ++p) {
    const TrieNode& node = trie->nodes[current];
    const TrieEdge* edges = trie->edges.data() + node.first_edge;
    size_t place = 0;
    if (!find_edge(edges, static_cast<size_t>(node.edge_count), *p, &place)) return 0;
    const int32_t child = edges[place].child;
    if (child == 0) return node.row;
    if (*p == '\0') return 0;
    current = static_cast<size_t>(child);
  }
}

void trie_free(Trie* trie) { delete trie; }
