// Word transcription: the lexicon first, then hyphenated parts, then the
// letter-to-sound rules; the clitic endings of words the lexicon lacks.
#include <cstring>
#include <string>

#include "thamwick3/common/text_utils.h"
#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/xsc_control.h"

namespace {

// A clitic ending, the shortest word it is stripped from (the word must be
// longer than that) and the phonemes that follow the stem's.
struct Clitic {
  const char* ending;
  size_t longer_than;
  const char* phonemes;
};

// In the order they are tried: the two-character endings first; the longer
// ones only when none of those matched.
constexpr Clitic kClitics[] = {
    {"'s", 2, " s"},         {"'d", 2, " d"},       {"'m", 2, " m"},
    {"'re", 3, " r"},        {"'em", 3, " . m"},    {"'ll", 3, " . l"},
    {"'ve", 3, " . @ v"},    {"'im", 3, " . i m"},  {"n't", 3, " . n t"},
};

bool ends_with(const std::string& text, const char* ending) {
  const size_t n = std::strlen(ending);
  return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

// The clitic the word ends with, null when none.
const Clitic* find_clitic(const std::string& word) {
  for (const Clitic& clitic : kClitics) {
    if (word.size() > clitic.longer_than && ends_with(word, clitic.ending)) return &clitic;
  }
  return nullptr;
}

// The entry's pronunciation for the tag and dialect, null when the word is
// absent or has none.
const char* lookup(SycProcess* process, const XscWordContext& task, const std::string& word, const char* tag,
                   int dialect, PronEntry* entry) {
  if (lexicon_lookup_data(process, task.lexicon, word.c_str(), entry) != 1) return nullptr;
  return pron_entry_get(entry, tag, dialect);
}

// The pronunciation at out, or the rules' transcription of spelling (as
// received) when it is empty.
char* write_pronunciation(SycProcess* process, const XscWordContext& task, const char* pron, const char* spelling,
                          const char* tag, int dialect, char* out, char* end) {
  if (*pron != '\0') return phoneme_append(pron, out, end);
  return exsc_spell_token(process, task.rules, spelling, nullptr, tag, dialect, out, end);
}

}  // namespace

char* dictionary_transcribe(SycProcess* process, const XscWordContext& task, const char* word, const char* tag,
                            int dialect, char* out, char* end) {
  if (word == nullptr || out == nullptr || out > end) return nullptr;
  std::string lowered(word);
  lower_ascii(lowered.data());
  // The entry lives on the stack: a lookup clears it before filling it.
  PronEntry entry;
  pron_entry_clear(&entry);

  if (const char* pron = lookup(process, task, lowered, tag, dialect, &entry)) {
    return write_pronunciation(process, task, pron, word, tag, dialect, out, end);
  }
  const Clitic* clitic = find_clitic(lowered);
  if (clitic == nullptr) return nullptr;
  const size_t stem_length = lowered.size() - std::strlen(clitic->ending);
  const char* pron = lookup(process, task, lowered.substr(0, stem_length), tag, dialect, &entry);
  if (pron == nullptr) return nullptr;
  // An empty stem pronunciation: the stem as received goes to the rules, so
  // that the clitic's phonemes are not given twice.
  const std::string stem(word, stem_length);
  char* at = write_pronunciation(process, task, pron, stem.c_str(), tag, dialect, out, end);
  return phoneme_append(clitic->phonemes, at, end);
}

char* transcribe_word(SycProcess* process, const XscWordContext& task, const char* word, const char* comment,
                      const char* tag, int dialect, bool verbose, char* out, char* end) {
  if (word == nullptr || out == nullptr || out > end) return nullptr;
  if (char* done = dictionary_transcribe(process, task, word, tag, dialect, out, end)) {
    if (verbose) SycMsg(process, SYC_LVL_TRACE, "Dictionary %s %s\n", word, out);
    return done;
  }
  if (std::strchr(word, '-') != nullptr) {
    return transcribe_compound(process, task, word, '-', tag, comment, dialect, verbose, out, end);
  }
  char* done = exsc_spell_token(process, task.rules, word, comment, tag, dialect, out, end);
  if (verbose) SycMsg(process, SYC_LVL_TRACE, "NRL rules %s %s\n", word, out);
  return done;
}
