// The tag set of one lexicon lookup (see ieti_lexicon.h).
#include <cstring>
#include <new>
#include <string_view>

#include "arnello/etichettatore/ieti_lexicon.h"

namespace {

// Keeps the tags of one lookup in a single string joined by "/", with the start of each tag in an
// offset table. ieti_tags_add cuts a list into pieces and append takes those that holds does not
// find, so tags stay in order of arrival and duplicates vanish.
bool holds(const IetiTagSet* set, std::string_view tag) {
  for (int i = 0; i < set->tag_count; ++i) {
    const char* held = set->tags + set->tag_offsets[i];
    const size_t length = std::strcspn(held, "/");
    if (std::string_view(held, length) == tag) return true;
  }
  return false;
}

void append(SycProcess* engine, IetiTagSet* set, std::string_view tag) {
  if (holds(set, tag)) return;
  const size_t used = std::strlen(set->tags);
  // With "AB" held, used is 2 and a new "CD" goes to offset 3: the slash replaces the NUL at 2 and
  // the new NUL lands at 5.
  const size_t at = set->tag_count == 0 ? 0 : used + 1;
  if (set->tag_count >= IETI_MAX_TAGS || at + tag.size() >= sizeof set->tags) {
    SycMsg(engine, SYC_LVL_ATTENTION, "TAGGER : pas de place pour l'etiquette %.*s (liste %s)\n",
           static_cast<int>(tag.size()), tag.data(), set->tags);
    return;
  }
  if (set->tag_count > 0) set->tags[used] = '/';
  std::memcpy(set->tags + at, tag.data(), tag.size());
  set->tags[at + tag.size()] = '\0';
  set->tag_offsets[set->tag_count++] = static_cast<uint8_t>(at);
}

}  // namespace

IetiTagSet* ieti_tags_new() {
  auto* set = new (std::nothrow) IetiTagSet;
  // append relies on a zero count and an empty string, which the clearing gives.
  if (set != nullptr) ieti_tags_clear(set);
  return set;
}

void ieti_tags_free(IetiTagSet* set) { delete set; }

void ieti_tags_clear(IetiTagSet* set) { std::memset(set, 0, sizeof *set); }

void ieti_tags_add(SycProcess* engine, IetiTagSet* set, const char* list) {
  for (const char* p = list; *p != '\0';) {
    const size_t length = std::strcspn(p, "/");
    if (length > 0) append(engine, set, std::string_view(p, length));
    p += length;
    if (*p == '/') ++p;
  }
}

const char* ieti_tags_string(const IetiTagSet* set) { return set->tag_count > 0 ? set->tags : nullptr; }
