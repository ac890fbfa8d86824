// An engine instance for the tagger lexicon tests: static data in heap
// blocks, captured messages, lexicon files written into a temporary folder.
#pragma once

#include <string>

#include "arnello/etichettatore/ieti_lexicon.h"
#include "tests/global/appl/dict_test_engine.h"

namespace ieti_test {

class LexiconEngine : public dict_test::Engine {
 public:
  // Loads text as a lexicon file; the access record when the load
  // succeeded, else null.
  const SycStad* load_text(const std::string& text) {
    const std::string path = m_dir.write("lexicon_" + std::to_string(++m_files) + ".dat", text);
    int result = 0;
    const SycStad* stad = load(ieti_load_lexicon, path, IETI_LEX_PERCENT, &result);
    return result == 1 && stad->state == SYC_STAD_LOADED ? stad : nullptr;
  }

  // The joined tags of word, "-" when it is not in the lexicon, "" when its
  // entry holds no tag.
  std::string tags_of(const SycStad* stad, const std::string& word) {
    return tags_of(ieti_lexicon_of(get(), stad), word);
  }
  std::string tags_of(const IetiLexicon& lexicon, const std::string& word) {
    IetiTagSet set;
    if (ieti_lex_lookup(get(), lexicon, word.c_str(), &set) == 0) return "-";
    const char* tags = ieti_tags_string(&set);
    return tags != nullptr ? tags : "";
  }

 private:
  dict_test::TempDir m_dir;
  int m_files = 0;
};

}  // namespace ieti_test
