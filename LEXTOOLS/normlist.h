// Numbered-list normaliser: French list numbers read as ordinal adverbs.
#pragma once

#include <cstddef>

class CNormlist {
 public:
  // Writes into result (size bytes) the adverb for a French item numbered 1
  // to 12, else the item text unchanged.
  void normlist_run(const char* text, int language, char* result, size_t size);
};
