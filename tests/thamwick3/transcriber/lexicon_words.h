// The words of the converted lexicon's source with their first
// pronunciation, and how many phonemes a transcription gets right (stress
// marks and boundaries ignored): used by the accuracy test and the bench.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/bench/edit_distance.h"

namespace xsctest {

struct LexiconWord {
  std::string word;                   // lower-case letters, apostrophes and hyphens
  std::vector<std::string> phonemes;  // of its first pronunciation
};

// The phoneme symbols of a text, without ".", "+", "|" and stress marks.
inline std::vector<std::string> phoneme_symbols(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    if (token == "." || token == "+" || token == "|" || token[0] == '*' || token[0] == '~') continue;
    if (token[0] == '/') continue;  // a tag list
    out.push_back(token);
  }
  return out;
}

// Words of a lexicon source ("word<TAB>/TAGS pron [/ pron] [// TAGS pron]")
// made of letters (and apostrophes or hyphens), of two characters or more,
// with a pronunciation; every stride-th of them from the offset-th.
inline std::vector<LexiconWord> lexicon_words(const std::string& path, size_t stride = 1, size_t offset = 0) {
  std::vector<LexiconWord> words;
  std::ifstream in(path);
  size_t eligible = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t tab = line.find('\t');
    if (line.empty() || line[0] == '#' || tab == std::string::npos || tab < 2) continue;
    const std::string word = line.substr(0, tab);
    if (!std::all_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '\'' || c == '-'; })) {
      continue;
    }
    std::string value = line.substr(tab + 1);
    const size_t other = value.find(" /");
    if (other != std::string::npos) value.erase(other);
    std::vector<std::string> phonemes = phoneme_symbols(value);
    if (phonemes.empty()) continue;
    if (eligible++ % stride == offset) words.push_back({word, std::move(phonemes)});
  }
  return words;
}

using kvx::test::edit_distance;

// Phonemes right over a set of words: 1 - edits / reference phonemes.
struct Accuracy {
  size_t reference = 0;
  size_t edits = 0;
  size_t words = 0;
  size_t words_right = 0;

  void add(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    const size_t distance = edit_distance(expected, got);
    reference += expected.size();
    edits += std::min(distance, expected.size());
    ++words;
    if (distance == 0) ++words_right;
  }
  double phonemes_right() const { return reference == 0 ? 0.0 : 1.0 - static_cast<double>(edits) / reference; }
  double words_correct() const { return words == 0 ? 0.0 : static_cast<double>(words_right) / words; }
};

}  // namespace xsctest
