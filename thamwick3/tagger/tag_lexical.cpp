// The lexical rules on unknown words.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The rules whose form test holds for one word, in rule order.
class RuleList {
 public:
  static_assert(LEXICAL_RULE_COUNT <= 256, "a rule number fits a byte");

  void add(size_t rule) { m_rules[m_count++] = static_cast<uint8_t>(rule); }
  void sort() { std::sort(m_rules.begin(), m_rules.begin() + static_cast<std::ptrdiff_t>(m_count)); }
  const uint8_t* begin() const { return m_rules.data(); }
  const uint8_t* end() const { return m_rules.data() + m_count; }

 private:
  std::array<uint8_t, LEXICAL_RULE_COUNT> m_rules;
  size_t m_count = 0;
};

// Orders texts as their A to Z lowered forms do.
bool less_nocase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return text_lower_char(x) < text_lower_char(y); });
}

size_t lowered_slot(char c) { return static_cast<unsigned char>(text_lower_char(c)); }

// The rules sorted so that a word tests few of them: the word rules (most
// of the rules) by their word, found with one search; the suffix rules by
// the last character of their suffix, of which only the word's own group
// can hold; the other rules are tested one by one. Built once, read-only
// afterwards.
class FormIndex {
 public:
  static const FormIndex& get() {
    static const FormIndex index;
    return index;
  }

  RuleList forms(const TagSentence& sentence, size_t index) const {
    RuleList holding;
    const std::string_view word = sentence[index].word;
    const auto by_word = [](const WordRule& a, std::string_view b) { return less_nocase(a.word, b); };
    for (auto it = std::lower_bound(m_words.begin(), m_words.end(), word, by_word);
         it != m_words.end() && !less_nocase(word, it->word); ++it) {
      holding.add(it->rule);
    }
    if (!word.empty()) add_holding(m_endings[lowered_slot(word.back())], sentence, index, holding);
    add_holding(m_others, sentence, index, holding);
    holding.sort();
    return holding;
  }

 private:
  struct WordRule {
    std::string_view word;
    size_t rule;
  };

  FormIndex() {
    for (size_t n = 0; n < LEXICAL_RULE_COUNT; ++n) {
      const LexicalRule& rule = LEXICAL_RULES[n];
      const bool suffix = rule.kind == LEX_SUFFIX || rule.kind == LEX_DELETE_SUFFIX;
      if (rule.kind == LEX_WORD) {
        m_words.push_back({rule.argument, n});
      } else if (suffix && !rule.argument.empty()) {
        m_endings[lowered_slot(rule.argument.back())].push_back(n);
      } else {
        m_others.push_back(n);
      }
    }
    std::stable_sort(m_words.begin(), m_words.end(),
                     [](const WordRule& a, const WordRule& b) { return less_nocase(a.word, b.word); });
  }

  static void add_holding(const std::vector<size_t>& rules, const TagSentence& sentence, size_t index,
                          RuleList& holding) {
    for (const size_t rule : rules) {
      if (form_holds(LEXICAL_RULES[rule], sentence, index)) holding.add(rule);
    }
  }

  std::vector<WordRule> m_words;                      // by lowered word
  std::array<std::vector<size_t>, 256> m_endings;     // by the suffix's lowered last character
  std::vector<size_t> m_others;
};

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
  // The form first: it is the cheapest test and has no side effect.
  for (const size_t n : FormIndex::get().forms(sentence, index)) {
    const LexicalRule& rule = LEXICAL_RULES[n];
    TagToken& token = sentence[index];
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
