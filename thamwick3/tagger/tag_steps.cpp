// The check of given tags, the cut to the first tag and the whole run.
#include <string>

#include "thamwick3/tagger/tag_steps.h"

void etag_check_lexicon_tags(SycProcess* engine, const TagLexicon& lexicon, const char* word, const char* tag) {
  std::string known;
  // A word that is absent from the lexicon or has no tags there gives nothing to compare with, so
  // it is not reported.
  if (word == nullptr || tag == nullptr || !lexicon.tags(word, &known)) return;
  const std::string_view given = tag;
  for (size_t start = 0; start <= given.size();) {
    const size_t end = std::min(given.find('/', start), given.size());
    const std::string one(given.substr(start, end - start));
    // Empty elements, such as the one before a leading "/", are skipped; tag_list_find would
    // return 0 for them and cause a false report.
    if (!one.empty() && tag_list_find(one, known) == 0) {
      SycMsg(engine, SYC_LVL_TRACE, "\"%s\" tagged with \"%s\" (not in lexicon tag list \"%s\")\n", word, one.c_str(),
             known.c_str());
    }
    start = end + 1;
  }
}

void etag_keep_first_tag(SycProcess* engine, TagSentence& sentence, bool verbose) {
  for (TagToken& token : sentence) {
    if (token.tags.empty()) continue;
    if (verbose) {
      SycMsg(engine, SYC_LVL_TRACE, "\"%s\" multiple tag %c%s\n", token.word.c_str(), token.state == 'y' ? ' ' : '/',
             token.tags.c_str());
    }
    // tag_first returns a view into token.tags, so the element is copied before the list is
    // overwritten.
    token.tags = std::string(tag_first(token.tags));
  }
}

// Punctuation goes first because it settles symbols and turns unknown marks into words before the
// lexicon step. The cut goes last because it discards the alternatives.
void etag_tag_tokens(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, bool verbose) {
  etag_tag_punctuation(engine, sentence);
  etag_lexicon_tags(lexicon, sentence);
  etag_guess_unknown(sentence);
  etag_apply_lexical_rules(engine, lexicon, sentence, verbose);
  etag_apply_contextual_rules(sentence);
  etag_keep_first_tag(engine, sentence, verbose);
}
