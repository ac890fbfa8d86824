// The words of the converted lexicon's source with their first
// pronunciation, and the slices they fall in: the learner of the
// letter-to-sound rules reads its training words from the slices that the
// accuracy test and the bench leave to it.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xscgen {

struct LexiconWord {
  std::string word;                   // lower-case letters, apostrophes and hyphens
  std::vector<std::string> phonemes;  // of its first pronunciation
};

// Every eligible word falls in one of kSliceStride places: place 0 is the
// rule test's fixed sample, 30 the held-out slice of exsc_accuracy, 10, 20,
// 40 and 50 its development slice; every other place is a training word.
inline constexpr size_t kSliceStride = 60;
inline bool is_training_place(size_t index) {
  const size_t place = index % kSliceStride;
  return place % 10 != 0;
}

// The phoneme symbols of a text, without ".", "+", "|", stress marks and
// tag lists.
inline std::vector<std::string> phoneme_symbols(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string token; in >> token;) {
    if (token == "." || token == "+" || token == "|" || token[0] == '*' || token[0] == '~') continue;
    if (token[0] == '/') continue;
    out.push_back(token);
  }
  return out;
}

// Words of a lexicon source ("word<TAB>/TAGS pron [/ pron] [// TAGS pron]")
// made of letters (and apostrophes or hyphens), of two characters or more,
// with a pronunciation, in order; keep(index) chooses among them by their
// place among the eligible words.
template <typename Keep>
std::vector<LexiconWord> lexicon_words_if(const std::string& path, Keep keep) {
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
    if (keep(eligible++)) words.push_back({word, std::move(phonemes)});
  }
  return words;
}

// Every stride-th eligible word from the offset-th.
inline std::vector<LexiconWord> lexicon_words(const std::string& path, size_t stride = 1, size_t offset = 0) {
  return lexicon_words_if(path, [stride, offset](size_t index) { return index % stride == offset; });
}

}  // namespace xscgen
