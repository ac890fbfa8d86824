// Tokens of a phoneme text.
#include "thamwick3/transcriber/phoneme_text.h"

#include "thamwick3/transcriber/phoneme_tables.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::vector<std::string> phoneme_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) tokens.emplace_back(text, start, i - start);
  }
  return tokens;
}

bool phoneme_ends_with_blank(const std::string& text) { return !text.empty() && is_blank(text.back()); }

bool phoneme_is_mark(const std::string& token) {
  return !token.empty() && (token[0] == '*' || token[0] == '~' || token[0] == '-');
}

bool phoneme_is_boundary(const std::string& token) { return token == "." || token == "+" || token == "|"; }

int phoneme_vowel_weight(const XscRuleContext* context, const std::string& token) {
  return vowel_weight(trie_lookup(token.c_str(), context->vowels));
}

int phoneme_sonority(const XscRuleContext* context, const std::string& token) {
  return consonant_sonority(trie_lookup(token.c_str(), context->consonants));
}
