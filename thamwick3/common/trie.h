// A character trie mapping a fixed list of strings to their row numbers
// (from 1): the parser's label pairs and the transcriber's phoneme tables.
//
// A node's edges are ordered by their characters' unsigned codes. The end
// of a string is marked by an edge of character 0 to the root in the edge
// list of its last node, so the mark sorts first and matches the string's
// terminating 0.
//
// The finished trie is flat: every node's edges lie side by side in one
// array, with the character beside the child index, so a lookup reads one
// short run of edges per character.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TrieEdge {
  char character;
  int32_t child;  // node index; 0 (the root) marks the end of a string
};

struct TrieNode {
  int32_t first_edge;  // the node's edges: edges[first_edge, first_edge + edge_count)
  int32_t edge_count;  // ordered by their characters
  int32_t row;         // row number (from 1) of the string ending here, 0 for none
};

struct Trie {
  std::vector<TrieNode> nodes;  // node 0 is the root
  std::vector<TrieEdge> edges;
};

// Builds a trie over row(0), row(1) ... up to the first null. Empty strings
// are skipped; a repeated string keeps its first row number.
Trie* trie_build(const std::function<const char*(int)>& row);
// The row number (from 1) of text, 0 when absent.
int trie_lookup(const char* text, const Trie* trie);
void trie_free(Trie* trie);
