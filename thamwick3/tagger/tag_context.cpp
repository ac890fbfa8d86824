// The contextual rules over a window of three tokens on each side.
#include <string>
#include <string_view>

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

}  // namespace

void etag_apply_contextual_rules(TagSentence& sentence) {
  for (const ContextRule& rule : CONTEXT_RULES) {
    for (size_t i = 0; i < sentence.size(); ++i) {
      TagToken& token = sentence[i];
      if (token.state != rule.state || token.tags != rule.list || !rule_holds(rule, sentence, i)) continue;
      if (const size_t at = tag_list_find(rule.tag, token.tags)) {
        tag_move_to_front(token.tags, at);
      } else if (token.state == 'y') {
        token.tags = std::string(rule.tag) + "/" + token.tags;
      }
    }
  }
}
