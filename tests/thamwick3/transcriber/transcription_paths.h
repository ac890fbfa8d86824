// Where the transcriptions of words come from (the whole word in the
// lexicon, a clitic on a stem of the lexicon, the parts of a compound, the
// letter-to-sound rules), counted over a text for the shares the converted
// lexicon gives.
#pragma once

#include <cctype>
#include <cstdio>
#include <string>

#include "tests/thamwick3/transcriber/transcriber_fixture.h"

namespace xsctest {

enum XscPath { kLexicon, kClitic, kCompound, kRules, kFailed, kXscPaths };
inline constexpr const char* kXscPathNames[kXscPaths] = {"lexicon", "clitic", "compound", "rules", "failed"};

// The path of a word that was transcribed (or not) by the module, found
// again with the word functions on the same lexicon.
inline XscPath path_of(WordTranscriber& words, const std::string& word, bool transcribed) {
  if (!transcribed) return kFailed;
  std::string lowered = word;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  PronEntry* entry = pron_entry_new();
  const bool whole = lexicon_lookup_data(words.engine(), words.task().lexicon, lowered.c_str(), entry) == 1 &&
                     pron_entry_get(entry, nullptr, LEXICON_BRITISH) != nullptr;
  pron_entry_free(entry);
  if (whole) return kLexicon;
  if (words.dictionary(word) != "(null)") return kClitic;
  if (word.find('-') != std::string::npos) return kCompound;
  return kRules;
}

// The words counted by path.
struct PathShares {
  int counts[kXscPaths] = {};
  int total = 0;

  void add(XscPath path) {
    ++counts[path];
    ++total;
  }
  // "lexicon 812 (80.1%) clitic ..."
  std::string text() const {
    std::string shares;
    for (int p = 0; p < kXscPaths; ++p) {
      char line[64];
      std::snprintf(line, sizeof line, "%s%s %d (%.1f%%)", p == 0 ? "" : " ", kXscPathNames[p], counts[p],
                    total == 0 ? 0.0 : 100.0 * counts[p] / total);
      shares += line;
    }
    return shares;
  }
};

}  // namespace xsctest
