#include "thamwick3/common/trie.h"

namespace {

int compare_chars(char a, char b) { return static_cast<int8_t>(static_cast<uint8_t>(a) - static_cast<uint8_t>(b)); }

// Binary search of c among the node's children: true with the child's place
// when found, else false with the place where it would go.
bool find_child(const Trie& trie, const TrieNode& node, char c, size_t* place) {
  size_t low = 0;
  size_t high = node.children.size();
  while (low < high) {
    const size_t mid = (low + high) / 2;
    const int order = compare_chars(trie.nodes[node.children[mid]].character, c);
    if (order == 0) {
      *place = mid;
      return true;
    }
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  *place = low;
  return false;
}

}  // namespace

Trie* trie_build(const std::function<const char*(int)>& row) {
  auto* trie = new Trie;
  trie->nodes.push_back(TrieNode{{}, 0, '\0'});
  for (int i = 0;; ++i) {
    const char* text = row(i);
    if (text == nullptr) break;
    if (*text == '\0') continue;
    size_t current = 0;
    for (const char* p = text; *p != '\0'; ++p) {
      size_t place = 0;
      if (find_child(*trie, trie->nodes[current], *p, &place)) {
        current = static_cast<size_t>(trie->nodes[current].children[place]);
        continue;
      }
      const auto added = static_cast<int32_t>(trie->nodes.size());
      trie->nodes.push_back(TrieNode{{}, 0, *p});
      auto& children = trie->nodes[current].children;
      children.insert(children.begin() + static_cast<std::ptrdiff_t>(place), added);
      current = static_cast<size_t>(added);
    }
    size_t place = 0;
    TrieNode& last = trie->nodes[current];
    if (!find_child(*trie, last, '\0', &place)) {
      last.children.insert(last.children.begin() + static_cast<std::ptrdiff_t>(place), 0);
      last.row = i + 1;
    }
  }
  return trie;
}

int trie_lookup(const char* text, const Trie* trie) {
  if (trie == nullptr || text == nullptr) return 0;
  size_t current = 0;
  for (const char* p = text;; ++p) {
    size_t place = 0;
    const TrieNode& node = trie->nodes[current];
    if (!find_child(*trie, node, *p, &place)) return 0;
    const int32_t child = node.children[place];
    if (child == 0) return node.row;
    if (*p == '\0') return 0;
    current = static_cast<size_t>(child);
  }
}

void trie_free(Trie* trie) { delete trie; }
