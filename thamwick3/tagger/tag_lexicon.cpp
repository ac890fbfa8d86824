#include "thamwick3/tagger/tag_lexicon.h"

#include "thamwick3/common/lexicon.h"
#include "thamwick3/tagger/tag_list.h"

namespace {

// Looks the lowered word up into entry: 1 found.
int lookup(const TagLexicon& lexicon, std::string_view word, PronEntry* entry) {
  if (lexicon.engine == nullptr) return 0;
  const std::string lowered = text_lowered(word);
  return lexicon_lookup(lexicon.engine, lexicon.range, lexicon.total, lexicon.blocks, lexicon.offsets,
                        lowered.c_str(), entry);
}

}  // namespace

bool TagLexicon::tags(std::string_view word, std::string* tags) const {
  PronEntry entry{};
  if (lookup(*this, word, &entry) != 1) return false;
  const char* list = pron_entry_tags(&entry);
  if (list == nullptr || *list == '\0') return false;
  *tags = list;
  return true;
}

bool TagLexicon::contains(std::string_view word) const {
  PronEntry entry{};
  return lookup(*this, word, &entry) == 1;
}
