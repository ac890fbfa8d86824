// A word's lookup: its value text cut into homograph segments, each giving
// tags and pronunciations to the entry.
#include <cstring>

#include "base/bounded.h"
#include "thamwick3/common/lexicon.h"
#include "thamwick3/common/text_utils.h"

namespace {

constexpr size_t kLineSize = LEXICON_MAX_WORD + 1 + LEXICON_TEXT_SIZE;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Removes trailing blanks, tabs and newlines and leading blanks and tabs.
char* trim(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && (is_blank(text[length - 1]) || text[length - 1] == '\n' || text[length - 1] == '\r')) {
    text[--length] = '\0';
  }
  while (is_blank(*text)) ++text;
  return text;
}

// Removes every "h" directly followed by "w".
void drop_h_before_w(char* pron) {
  char* out = pron;
  for (const char* in = pron; *in != '\0'; ++in) {
    if (in[0] == 'h' && in[1] == 'w') continue;
    *out++ = *in;
  }
  *out = '\0';
}

// Adds to the entry; false when something did not fit.
bool add(LexiconFaults& faults, const char* word, const char* pron, const char* tags, int dialect, PronEntry* entry) {
  const bool fits = pron_entry_add(pron, tags, dialect, entry) >= 0;
  if (!fits) {
    faults.report(__LINE__, "%s (%d): entry of \"%s\" full, \"%s\" left out\n", word, pron != nullptr ? pron : tags);
  }
  return fits;
}

// Pieces of a segment's head or pronunciations: a line of kLineSize bytes
// holds at most half as many.
constexpr size_t kMaxPieces = kLineSize / 2 + 1;

// One homograph segment: "word/TAG/TAG pron / pron", cut in place. false
// when something did not fit the entry.
bool add_segment(LexiconFaults& faults, char* segment, PronEntry* entry) {
  bool fits = true;
  char* text = trim(segment);
  const size_t head_length = std::strcspn(text, " \t");
  char* rest = nullptr;
  if (text[head_length] != '\0') {
    text[head_length] = '\0';
    rest = text + head_length + 1;
  }
  if (text[std::strspn(text, "/")] == '\0') {
    faults.report(__LINE__, "%s (%d): can't process \"%s %s\"\n", text, rest != nullptr ? rest : "");
    return true;
  }
  char* head[kMaxPieces];
  const size_t head_count = split_tokens_in_place(text, "/", head, kMaxPieces);
  const char* word = head[0];
  char tags[LEXICON_TEXT_SIZE] = "";
  for (size_t i = 1; i < head_count; ++i) {
    if (tags[0] != '\0') kvx::bounded_append(tags, sizeof tags, "/");
    kvx::bounded_append(tags, sizeof tags, head[i]);
  }
  const char* tag_list = tags[0] != '\0' ? tags : nullptr;
  if (rest == nullptr) {
    if (tag_list == nullptr) {
      faults.report(__LINE__, "%s (%d): no pronunciation or tags for \"%s\"\n", word);
      return true;
    }
    return add(faults, word, nullptr, tag_list, 0, entry);
  }
  char* prons[kMaxPieces];
  const size_t n = split_tokens_in_place(rest, "/", prons, kMaxPieces);
  for (size_t i = 0; i < n; ++i) {
    char* pron = trim(prons[i]);
    if (*pron == '\0') continue;
    drop_h_before_w(pron);
    const int dialect = n == 1 ? 0 : i == 0 ? LEXICON_BRITISH : LEXICON_AMERICAN;
    fits = add(faults, word, pron, tag_list, dialect, entry) && fits;
  }
  return fits;
}

}  // namespace

int lexicon_fill_entry(SycProcess* process, const char* word, const char* value, PronEntry* entry) {
  LexiconFaults faults{process};
  return lexicon_fill_entry(faults, word, value, entry);
}

int lexicon_fill_entry(LexiconFaults& faults, const char* word, const char* value, PronEntry* entry) {
  char line[kLineSize];
  kvx::bounded_copy(line, sizeof line, word);
  kvx::bounded_append(line, sizeof line, value);

  // Homograph segments: the line up to the first "//"; then, for each
  // further one, the word, "/" and the text after "// " up to the next.
  char* cut = std::strstr(line, "//");
  if (cut != nullptr) *cut = '\0';
  bool fits = add_segment(faults, line, entry);
  while (cut != nullptr) {
    char* from = cut + 2;
    if (*from == ' ') ++from;
    cut = std::strstr(from, "//");
    if (cut != nullptr) *cut = '\0';
    char segment[kLineSize];
    kvx::bounded_copy(segment, sizeof segment, word);
    kvx::bounded_append(segment, sizeof segment, "/");
    kvx::bounded_append(segment, sizeof segment, from);
    fits = add_segment(faults, segment, entry) && fits;
  }
  return fits ? 1 : -1;
}

int lexicon_lookup_data(SycProcess* process, const LexiconData& data, const char* word, PronEntry* entry) {
  LexiconFaults faults{process};
  return lexicon_lookup_data(faults, data, word, entry);
}

int lexicon_lookup_data(LexiconFaults& faults, const LexiconData& data, const char* word, PronEntry* entry) {
  pron_entry_clear(entry);
  if (strnlen(word, LEXICON_MAX_WORD + 1) > LEXICON_MAX_WORD) return 0;
  char text[LEXICON_TEXT_SIZE];
  kvx::bounded_copy(text, sizeof text, word);
  if (lexicon_search_data(faults, data, text, sizeof text) == nullptr) return 0;
  lexicon_fill_entry(faults, word, text, entry);
  return 1;
}

int lexicon_lookup(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                   const SycStad* offsets, const char* word, PronEntry* entry) {
  LexiconData data{};
  if (!lexicon_data(process, range, total, blocks, offsets, &data)) {
    pron_entry_clear(entry);
    return 0;
  }
  return lexicon_lookup_data(process, data, word, entry);
}
