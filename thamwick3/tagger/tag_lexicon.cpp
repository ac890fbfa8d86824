#include "thamwick3/tagger/tag_lexicon.h"

#include <algorithm>

#include "thamwick3/common/lexicon.h"
#include "thamwick3/tagger/tag_list.h"

namespace {

// Looks the lowered word up into entry: 1 found. A word longer than the
// lexicon's longest is never found, so the lowered copy fits a buffer here.
int lookup(const TagLexicon& lexicon, std::string_view word, PronEntry* entry) {
  if (lexicon.engine == nullptr || word.size() > LEXICON_MAX_WORD) return 0;
  char lowered[LEXICON_MAX_WORD + 1];
  std::transform(word.begin(), word.end(), lowered, text_lower_char);
  lowered[word.size()] = '\0';
  return lexicon_lookup(lexicon.engine, lexicon.range, lexicon.total, lexicon.blocks, lexicon.offsets, lowered,
                        entry);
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
