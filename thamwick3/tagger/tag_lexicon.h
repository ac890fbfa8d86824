// The tagger's view of the English lexicon: the four loaded files, looked
// up by lowered word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

// The answers of recent lookups, by lowered word. The files do not change
// while a task has them open and running text repeats its words, so most
// lookups are answered here instead of decoding the entry again. A fixed
// number of slots, each word in the slot its hash names (a newer word takes
// the slot over): the memory stays bounded.
class TagLookupCache {
 public:
  struct Answer {
    bool found = false;
    std::string tags;  // the tag list, empty when the entry has none
  };
  // The answer kept for the word, or null.
  const Answer* find(std::string_view word) const;
  // Keeps the answer for the word; the kept copy.
  const Answer* keep(std::string_view word, bool found, const char* tags);

 private:
  static constexpr size_t kSlots = 2048;
  struct Slot {
    bool used = false;
    std::string word;
    Answer answer;
  };
  size_t slot_of(std::string_view word) const;
  std::vector<Slot> m_slots;  // kSlots once the first answer is kept
};

struct TagLexicon {
  SycProcess* engine = nullptr;
  const SycStad* range = nullptr;
  const SycStad* total = nullptr;
  const SycStad* blocks = nullptr;
  const SycStad* offsets = nullptr;
  // Answers of earlier lookups (a memo: the lexicon's content stays const).
  mutable TagLookupCache cache;

  // The tag list of the word lowered byte-wise; false when the word is not
  // in the lexicon or has no tags.
  bool tags(std::string_view word, std::string* tags) const;
  // True when the word lowered byte-wise is in the lexicon.
  bool contains(std::string_view word) const;
};
