// The character trie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "thamwick3/common/trie.h"

namespace {

// Builds tries from lists of rows and looks texts up in them. The builder fetches rows through a
// callback until it returns null. A lookup gives the row number counted from 1, or 0 when the text
// is no row.
Trie* build(const std::vector<const char*>& rows) {
  return trie_build([&rows](int i) { return i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : nullptr; });
}

// Builds a trie over rows and checks the row number of each text.
void expect_rows(const std::vector<const char*>& rows, const std::vector<std::pair<const char*, int>>& cases) {
  Trie* trie = build(rows);
  for (const auto& [text, row] : cases) EXPECT_EQ(trie_lookup(text, trie), row) << text;
  trie_free(trie);
}

TEST(Trie, RowNumbersAndMisses) {
  // The repeated "ab" keeps its first row number. The empty row is not found but still counts, so
  // "b c" is row 5.
  expect_rows({"ab", "a", "ab", "", "b c", "zz"},
              {{"a", 2}, {"ab", 1}, {"b", 0}, {"abc", 0}, {"", 0}, {"b c", 5}, {"zz", 6}, {"z", 0}});
}

TEST(Trie, ManyRowsInAnyOrder) {
  std::vector<std::string> words;
  for (char a = 'z'; a >= 'a'; --a)
    for (char b = 'a'; b <= 'e'; ++b) words.push_back(std::string{a, b, a});
  // The pointers are taken only once words is complete, since a growing vector may move its
  // strings.
  std::vector<const char*> rows;
  for (const auto& w : words) rows.push_back(w.c_str());
  Trie* trie = build(rows);
  for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(trie_lookup(words[i].c_str(), trie), static_cast<int>(i + 1));
  EXPECT_EQ(trie_lookup("zaq", trie), 0);
  trie_free(trie);
}

TEST(Trie, EightBitCharactersBesideAscii) {
  // Where char is signed these bytes are negative, so they must not serve as an index unconverted.
  expect_rows({"\xE9t\xE9", "et", "\x80", "a\xFF", "a\x01", "\x7F"},
              {{"\xE9t\xE9", 1}, {"et", 2}, {"\x80", 3}, {"a\xFF", 4}, {"a\x01", 5}, {"\x7F", 6}, {"\xE9", 0}, {"a", 0}});
}

}  // namespace
