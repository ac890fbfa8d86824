// A character trie mapping a fixed list of strings to their row numbers
// (from 1): the parser's label pairs and the transcriber's phoneme tables.
//
// Characters are compared by their difference taken as a signed 8-bit value
// (the order of the character codes for the ASCII keys used). The end of a
// string is marked by the index 0 (the root, whose character is 0) in the
// child list of its last node, so the mark sorts first and matches the
// string's terminating 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct TrieNode {
  std::vector<int32_t> children;  // node indices ordered by their characters
  int32_t row;                    // row number (from 1) of the string ending here, 0 for none
  char character;
};

struct Trie {
  std::vector<TrieNode> nodes;  // node 0 is the root
};

// Builds a trie over row(0), row(1) ... up to the first null. Empty strings
// are skipped; a repeated string keeps its first row number.
Trie* trie_build(const std::function<const char*(int)>& row);
// The row number (from 1) of text, 0 when absent.
int trie_lookup(const char* text, const Trie* trie);
void trie_free(Trie* trie);
