// The contextual rules over a window of three tokens on each side.
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "thamwick3/tagger/tag_rules.h"
#include "thamwick3/tagger/tag_steps.h"

namespace {

// A place of the window: a token of the sentence, or a filler beyond its
// edges.
struct WindowPlace {
  const TagToken* token;  // null for a filler
  const char* filler;     // TAG_FILLER_START or TAG_FILLER_END for a filler
};

WindowPlace place(const TagSentence& sentence, size_t index, int offset) {
  const long at = static_cast<long>(index) + offset;
  if (at < 0) return {nullptr, TAG_FILLER_START};
  if (at >= static_cast<long>(sentence.size())) return {nullptr, TAG_FILLER_END};
  return {&sentence[static_cast<size_t>(at)], nullptr};
}

bool condition_holds(const ContextCondition& condition, const WindowPlace& at) {
  switch (condition.test) {
    case CTX_FILLER: return at.token == nullptr && std::string_view(at.filler) == condition.text;
    case CTX_WORD_NOCASE: return at.token != nullptr && text_equal_nocase(at.token->word, condition.text);
    case CTX_WORD_EXACT: return at.token != nullptr && at.token->word == condition.text;
    case CTX_TAG: {
      if (at.token == nullptr) return tag_list_find(at.filler, condition.text) != 0;
      if (at.token->tags.empty()) return false;
      // A real token's tag never stands for a filler.
      const std::string_view first = tag_first(at.token->tags);
      return first != TAG_FILLER_START && first != TAG_FILLER_END && tag_list_find(first, condition.text) != 0;
    }
    default: return false;
  }
}

bool rule_holds(const ContextRule& rule, const TagSentence& sentence, size_t index) {
  for (const auto& group : rule.groups) {
    bool any = false;
    bool holds = false;
    for (const ContextCondition& condition : group) {
      if (condition.test == 0) continue;
      any = true;
      if (condition_holds(condition, place(sentence, index, condition.offset))) {
        holds = true;
        break;
      }
    }
    if (any && !holds) return false;
  }
  return true;
}

// The rules' whole tag lists as small numbers, so that a token's list is
// matched against a rule by comparing numbers. Built once, read-only
// afterwards.
class ContextListIndex {
 public:
  static constexpr int kNoRule = -1;  // a list that no rule names

  static const ContextListIndex& get() {
    static const ContextListIndex index;
    return index;
  }

  // The number of a rule's list.
  int of_rule(int rule) const { return m_ofRule[static_cast<size_t>(rule)]; }
  // The number of a token's list, kNoRule when no rule names it.
  int of_list(std::string_view list) const {
    const auto it = m_lists.find(list);
    return it != m_lists.end() ? it->second : kNoRule;
  }

 private:
  ContextListIndex() {
    for (size_t n = 0; n < CONTEXT_RULE_COUNT; ++n) {
      const auto inserted = m_lists.emplace(CONTEXT_RULES[n].list, static_cast<int>(m_lists.size()));
      m_ofRule[n] = inserted.first->second;
    }
  }

  std::unordered_map<std::string_view, int> m_lists;  // at most one number per rule
  std::array<int, CONTEXT_RULE_COUNT> m_ofRule{};
};

// The list numbers of a sentence's tokens and how many tokens hold each,
// kept up to date as the rules change lists: a rule whose list no token
// holds is passed over whole.
class SentenceLists {
 public:
  explicit SentenceLists(const TagSentence& sentence) : m_index(ContextListIndex::get()) {
    m_numbers.reserve(sentence.size());
    for (const TagToken& token : sentence) {
      m_numbers.push_back(m_index.of_list(token.tags));
      count(m_numbers.back(), +1);
    }
  }

  bool held(int number) const { return m_holders[static_cast<size_t>(number)] > 0; }
  int of_token(size_t index) const { return m_numbers[index]; }
  // The token's list has changed.
  void update(size_t index, std::string_view list) {
    int& number = m_numbers[index];
    count(number, -1);
    number = m_index.of_list(list);
    count(number, +1);
  }

 private:
  void count(int number, int step) {
    if (number != ContextListIndex::kNoRule) m_holders[static_cast<size_t>(number)] += step;
  }

  const ContextListIndex& m_index;
  std::vector<int> m_numbers;                         // per token
  std::array<int, CONTEXT_RULE_COUNT> m_holders{};  // per list number
};

}  // namespace

void etag_apply_contextual_rules(TagSentence& sentence) {
  const ContextListIndex& index = ContextListIndex::get();
  SentenceLists lists(sentence);
  for (int number = 0; number < CONTEXT_RULE_COUNT; ++number) {
    const int list = index.of_rule(number);
    if (!lists.held(list)) continue;
    const ContextRule& rule = CONTEXT_RULES[number];
    for (size_t i = 0; i < sentence.size(); ++i) {
      TagToken& token = sentence[i];
      if (lists.of_token(i) != list || token.state != rule.state || !rule_holds(rule, sentence, i)) continue;
      if (const size_t at = tag_list_find(rule.tag, token.tags)) {
        tag_move_to_front(token.tags, at);
      } else if (token.state == 'y') {
        token.tags = std::string(rule.tag) + "/" + token.tags;
      }
      lists.update(i, token.tags);
    }
  }
}
