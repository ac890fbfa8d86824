#include "thamwick3/tagger/tag_lexicon.h"

#include <algorithm>
#include <functional>

#include "thamwick3/common/lexicon.h"
#include "thamwick3/tagger/tag_list.h"

namespace {

// The answer for the word lowered byte-wise: from the cache, or looked up
// and kept unless the lookup reported a fault (a fault is reported on every
// lookup that meets it). A word longer than the lexicon's longest is never
// found, so the lowered copy fits a buffer here.
const TagLookupCache::Answer* answer(const TagLexicon& lexicon, std::string_view word,
                                     TagLookupCache::Answer* uncached) {
  if (lexicon.engine == nullptr || word.size() > LEXICON_MAX_WORD) return uncached;
  char lowered[LEXICON_MAX_WORD + 1];
  std::transform(word.begin(), word.end(), lowered, text_lower_char);
  lowered[word.size()] = '\0';
  const std::string_view key(lowered, word.size());
  if (const TagLookupCache::Answer* kept = lexicon.cache.find(key)) return kept;

  LexiconData data{};
  if (!lexicon_data(lexicon.engine, lexicon.range, lexicon.total, lexicon.blocks, lexicon.offsets, &data)) {
    return uncached;
  }
  PronEntry entry{};
  LexiconFaults faults{lexicon.engine};
  const bool found = lexicon_lookup_data(faults, data, lowered, &entry) == 1;
  const char* list = found ? pron_entry_tags(&entry) : nullptr;
  if (list == nullptr) list = "";
  if (!faults.reported) return lexicon.cache.keep(key, found, list);
  *uncached = {found, list};
  return uncached;
}

}  // namespace

size_t TagLookupCache::slot_of(std::string_view word) const { return std::hash<std::string_view>{}(word) % kSlots; }

const TagLookupCache::Answer* TagLookupCache::find(std::string_view word) const {
  if (m_slots.empty()) return nullptr;
  const Slot& slot = m_slots[slot_of(word)];
  return slot.used && slot.word == word ? &slot.answer : nullptr;
}

const TagLookupCache::Answer* TagLookupCache::keep(std::string_view word, bool found, const char* tags) {
  if (m_slots.empty()) m_slots.resize(kSlots);
  Slot& slot = m_slots[slot_of(word)];
  slot.used = true;
  slot.word = word;
  slot.answer.found = found;
  slot.answer.tags = tags;
  return &slot.answer;
}

bool TagLexicon::tags(std::string_view word, std::string* tags) const {
  TagLookupCache::Answer uncached;
  const TagLookupCache::Answer* found = answer(*this, word, &uncached);
  if (!found->found || found->tags.empty()) return false;
  *tags = found->tags;
  return true;
}

bool TagLexicon::contains(std::string_view word) const {
  TagLookupCache::Answer uncached;
  return answer(*this, word, &uncached)->found;
}
