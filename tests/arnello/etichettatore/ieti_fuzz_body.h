// The body of the tagger lexicon's fuzz target, shared with the replay of
// its seed corpus: the bytes are loaded as a lexicon file, then the key of
// every line and a few fixed words are looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/arnello/etichettatore/lexicon_engine.h"

namespace ieti_test {

inline int FuzzLexicon(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  LexiconEngine engine;
  const SycStad* stad = engine.load_text(text);
  if (stad == nullptr) return 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t colon = line.find(':');
    engine.tags_of(stad, line.substr(0, colon == std::string::npos ? line.size() : colon));
  }
  for (const char* word : {"", "il", "casa", "a b"}) engine.tags_of(stad, word);
  return 0;
}

}  // namespace ieti_test
