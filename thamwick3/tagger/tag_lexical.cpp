// The lexical rules on unknown words.
#include <string>
#include <string_view>

#include "thamwick3/tagger/tag_rules.h"
#include "thamwick3/tagger/tag_steps.h"

namespace {

constexpr const char* kSource = "thamwick3/tagger/lexicals";
constexpr size_t kMaxRest = 127;   // longest rest of a word the delete rules look up
constexpr size_t kMaxJoined = 128;  // longest text the add rules look up

// The neighbour word of a previous or next rule, or the edge's name.
std::string_view neighbour(const TagSentence& sentence, size_t index, int step) {
  if (step < 0) return index == 0 ? TAG_EDGE_START : std::string_view(sentence[index - 1].word);
  return index + 1 >= sentence.size() ? TAG_EDGE_END : std::string_view(sentence[index + 1].word);
}

// The rest of a delete rule is looked up when it is not too long.
bool rest_in_lexicon(SycProcess* engine, const TagLexicon& lexicon, std::string_view rest) {
  if (rest.size() > kMaxRest) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (%d): word too long\n", kSource, __LINE__);
    return false;
  }
  return lexicon.contains(rest);
}

// The joined text of an add rule, cut at 128 characters with a warning for
// each part that no longer fits.
std::string joined(SycProcess* engine, std::string_view first, std::string_view second, bool prefix) {
  std::string text(first.substr(0, kMaxJoined));
  if (first.size() > kMaxJoined) {
    SycMsg(engine, SYC_LVL_ATTENTION, prefix ? "%s (%d): temporary prefix too long\n" : "%s (%d): word too long\n",
           kSource, __LINE__);
  }
  if (text.size() + second.size() > kMaxJoined) {
    SycMsg(engine, SYC_LVL_ATTENTION,
           prefix ? "%s (%d): word plus temporary prefix too long\n" : "%s (%d): word plus temporary suffix too long\n",
           kSource, __LINE__);
  }
  text += second.substr(0, kMaxJoined - text.size());
  return text;
}

// The part of a rule's test on the word's form and its neighbours; true
// for the rules that only look the word up.
bool form_holds(const LexicalRule& rule, const TagSentence& sentence, size_t index) {
  const std::string_view word = sentence[index].word;
  const std::string_view argument = rule.argument;
  switch (rule.kind) {
    case LEX_HAS_CHAR: return text_has_any_char(argument, word);
    case LEX_WORD: return text_equal_nocase(word, argument);
    case LEX_PREFIX:
    case LEX_DELETE_PREFIX: return word.starts_with(argument);
    case LEX_SUFFIX:
    case LEX_DELETE_SUFFIX: return text_ends_nocase(word, argument);
    case LEX_PREVIOUS: return text_equal_nocase(neighbour(sentence, index, -1), argument);
    case LEX_NEXT: return text_equal_nocase(neighbour(sentence, index, +1), argument);
    case LEX_ADD_PREFIX:
    case LEX_ADD_SUFFIX: return true;
    default: return false;
  }
}

// The part of a rule's test that looks the word, changed, up in the
// lexicon (with a warning for a text too long); true for the other rules.
// Only asked once the form holds.
bool lexicon_holds(SycProcess* engine, const TagLexicon& lexicon, const LexicalRule& rule, std::string_view word) {
  const std::string_view argument = rule.argument;
  switch (rule.kind) {
    case LEX_ADD_PREFIX: return lexicon.contains(joined(engine, argument, word, true));
    case LEX_ADD_SUFFIX: return lexicon.contains(joined(engine, word, argument, false));
    case LEX_DELETE_PREFIX: return rest_in_lexicon(engine, lexicon, word.substr(argument.size()));
    case LEX_DELETE_SUFFIX: return rest_in_lexicon(engine, lexicon, word.substr(0, word.size() - argument.size()));
    default: return true;
  }
}

}  // namespace

void etag_lexical_rules_word(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, size_t index,
                             bool verbose) {
  for (const LexicalRule& rule : LEXICAL_RULES) {
    TagToken& token = sentence[index];
    // The form first: it is the cheapest test and has no side effect.
    if (!form_holds(rule, sentence, index)) continue;
    if (tag_list_find(rule.tag, token.tags) != 0) continue;
    if (!rule.required.empty() && token.tags != rule.required) continue;
    if (!lexicon_holds(engine, lexicon, rule, token.word)) continue;
    token.tags = token.tags.empty() ? std::string(rule.tag) : std::string(rule.tag) + "/" + token.tags;
    if (verbose) {
      SycMsg(engine, SYC_LVL_TRACE, "Lexical Rule: %s %s %s %d --> %s/%s\n", std::string(rule.required).c_str(),
             std::string(rule.tag).c_str(), std::string(rule.argument).c_str(), rule.kind, token.word.c_str(),
             token.tags.c_str());
    }
  }
}

void etag_apply_lexical_rules(SycProcess* engine, const TagLexicon& lexicon, TagSentence& sentence, bool verbose) {
  for (size_t i = 0; i < sentence.size(); ++i) {
    if (sentence[i].state == 'y') etag_lexical_rules_word(engine, lexicon, sentence, i, verbose);
  }
}
