// The pronunciation entry: pronunciations, tags and the per-tag, per-dialect
// choice between them.
#include <cstdlib>
#include <cstring>

#include "thamwick3/common/lexicon.h"

namespace {

constexpr int kSlot1 = 1;  // British voices and any code other than 850
constexpr int kSlot2 = 2;  // American voices

int own_slot(int dialect) { return dialect == LEXICON_AMERICAN ? kSlot2 : kSlot1; }

int triple_count(const PronEntry* entry) { return entry->triple_fill / 3; }

size_t tag_area_length(const PronEntry* entry) { return strnlen(entry->tags, PRON_TAG_AREA); }

// Length of the tag of triple t: up to the "/" before the next triple's tag
// or the end of the tag area.
size_t triple_tag_length(const PronEntry* entry, int t) {
  const size_t start = entry->triples[t][0];
  const size_t end = t + 1 < triple_count(entry) ? entry->triples[t + 1][0] - 1u : tag_area_length(entry);
  return end > start ? end - start : 0;
}

int find_triple(const PronEntry* entry, const char* tag, size_t length) {
  for (int t = 0; t < triple_count(entry); ++t) {
    if (triple_tag_length(entry, t) == length && std::memcmp(entry->tags + entry->triples[t][0], tag, length) == 0) {
      return t;
    }
  }
  return -1;
}

// The offset of a pronunciation in the area, -1 when absent.
int find_pron(const PronEntry* entry, const char* pron) {
  for (int at = 0; at < entry->pron_fill;) {
    const char* here = entry->pron + at;
    if (std::strcmp(here, pron) == 0) return at;
    at += static_cast<int>(std::strlen(here)) + 1;
  }
  return -1;
}

// Appends a tag to the tag area; its offset, or -1 when it does not fit.
int append_tag(PronEntry* entry, const char* tag, size_t length) {
  size_t used = tag_area_length(entry);
  const size_t separator = used > 0 ? 1 : 0;
  if (used + separator + length + 1 > PRON_TAG_AREA || triple_count(entry) >= PRON_TRIPLES) return -1;
  if (separator) entry->tags[used++] = '/';
  std::memcpy(entry->tags + used, tag, length);
  entry->tags[used + length] = '\0';
  return static_cast<int>(used);
}

}  // namespace

PronEntry* pron_entry_new() { return static_cast<PronEntry*>(std::calloc(1, sizeof(PronEntry))); }

void pron_entry_free(PronEntry* entry) { std::free(entry); }

void pron_entry_clear(PronEntry* entry) {
  entry->pron_fill = 0;
  entry->triple_fill = 0;
  entry->pron[0] = '\0';
  entry->tags[0] = '\0';
}

int pron_entry_add(const char* pron, const char* tags, int dialect, PronEntry* entry) {
  const int own = own_slot(dialect);
  int result = 0;
  uint8_t p = 0;
  if (pron != nullptr) {
    const int found = find_pron(entry, pron);
    if (found >= 0) {
      p = static_cast<uint8_t>(found);
    } else {
      const size_t length = std::strlen(pron);
      if (entry->pron_fill + length + 1 > PRON_AREA) return -1;
      p = entry->pron_fill;
      std::memcpy(entry->pron + p, pron, length + 1);
      entry->pron_fill = static_cast<uint8_t>(entry->pron_fill + length + 1);
      if (tags == nullptr) {
        for (int t = 0; t < triple_count(entry); ++t) {
          if (entry->triples[t][own] == PRON_NONE) entry->triples[t][own] = p;
        }
      }
    }
  }
  if (tags == nullptr) return 0;
  for (const char* tag = tags; *tag != '\0';) {
    const size_t length = std::strcspn(tag, "/");
    if (length > 0) {
      const int t = find_triple(entry, tag, length);
      if (t >= 0) {
        if (entry->triples[t][own] == PRON_NONE) {
          entry->triples[t][own] = p;
        } else if (entry->triples[t][own] != p && result == 0) {
          result = 1;
        }
      } else if (const int offset = append_tag(entry, tag, length); offset >= 0) {
        uint8_t* triple = entry->triples[triple_count(entry)];
        triple[0] = static_cast<uint8_t>(offset);
        triple[own] = p;
        triple[3 - own] = dialect == LEXICON_BRITISH || dialect == LEXICON_AMERICAN ? PRON_NONE : p;
        entry->triple_fill = static_cast<uint8_t>(entry->triple_fill + 3);
      } else {
        result = -1;
      }
    }
    tag += length;
    if (*tag == '/') ++tag;
  }
  return result;
}

const char* pron_entry_get(const PronEntry* entry, const char* tag, int dialect) {
  if (entry == nullptr || entry->pron_fill == 0) return nullptr;
  if (tag == nullptr || triple_count(entry) == 0) return entry->pron;
  int t = find_triple(entry, tag, std::strlen(tag));
  // A tag the entry lacks takes the choice of the entry's first tag, so
  // that the dialect still chooses.
  if (t < 0) t = 0;
  const int first = own_slot(dialect);
  uint8_t offset = entry->triples[t][first];
  if (offset == PRON_NONE) offset = entry->triples[t][3 - first];
  if (offset == PRON_NONE || offset >= entry->pron_fill) return entry->pron;
  return entry->pron + offset;
}

const char* pron_entry_tags(const PronEntry* entry) {
  return entry != nullptr && entry->triple_fill > 0 ? entry->tags : nullptr;
}
