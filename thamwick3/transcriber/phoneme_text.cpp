// Tokens of a phoneme text.
#include "thamwick3/transcriber/phoneme_text.h"

#include <cstring>

#include "thamwick3/common/trie.h"
#include "thamwick3/transcriber/phoneme_tables.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

void phoneme_tokens(std::string_view text, PhonemeTokens* tokens) {
  tokens->clear();
  // A token and the blank after it take two characters at least.
  tokens->reserve(text.size() / 2 + 1);
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_blank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_blank(text[i])) ++i;
    if (i > start) {
      const std::string_view token = text.substr(start, i - start);
      tokens->push_back({token, phoneme_vowel_weight(token)});
    }
  }
}

void phoneme_join(const PhonemeTokens& tokens, bool trailing_blank, std::string* out) {
  for (const PhonemeToken& token : tokens) {
    out->append(token.text);
    out->push_back(' ');
  }
  if (!trailing_blank && !tokens.empty()) out->pop_back();
}

bool phoneme_ends_with_blank(std::string_view text) { return !text.empty() && is_blank(text.back()); }

bool phoneme_is_mark(std::string_view token) {
  return !token.empty() && (token[0] == '*' || token[0] == '~' || token[0] == '-');
}

bool phoneme_is_boundary(std::string_view token) { return token == "." || token == "+" || token == "|"; }

int phoneme_trie_place(std::string_view text, const Trie* trie) {
  // The phoneme tables' texts are short: a key that fits is copied to the
  // stack, a longer one to a string.
  char key[32];
  if (text.size() < sizeof key) {
    std::memcpy(key, text.data(), text.size());
    key[text.size()] = '\0';
    return trie_lookup(key, trie);
  }
  return trie_lookup(std::string(text).c_str(), trie);
}

int phoneme_vowel_weight(std::string_view token) { return vowel_weight_of(token); }

int phoneme_sonority(std::string_view token) { return consonant_sonority_of(token); }
