// The words of the converted lexicon's source with their first
// pronunciation (thamwick3/transcriber/generators/lexicon_words.h), and how
// many phonemes a transcription gets right (stress marks and boundaries
// ignored): used by the accuracy test and the bench.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/edit_distance.h"
#include "thamwick3/transcriber/generators/lexicon_words.h"

namespace xsctest {

using xscgen::LexiconWord;
using xscgen::lexicon_words;
using xscgen::phoneme_symbols;

using kvx::edit_distance;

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
