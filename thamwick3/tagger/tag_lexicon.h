// The tagger's view of the English lexicon: the four loaded files, looked
// up by lowered word.
#pragma once

#include <string>
#include <string_view>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

struct TagLexicon {
  SycProcess* engine = nullptr;
  const SycStad* range = nullptr;
  const SycStad* total = nullptr;
  const SycStad* blocks = nullptr;
  const SycStad* offsets = nullptr;

  // The tag list of the word lowered byte-wise; false when the word is not
  // in the lexicon or has no tags.
  bool tags(std::string_view word, std::string* tags) const;
  // True when the word lowered byte-wise is in the lexicon.
  bool contains(std::string_view word) const;
};
