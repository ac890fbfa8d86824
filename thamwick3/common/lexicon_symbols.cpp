/*
 * Translates between the byte codes of a lexicon value and their text tokens, with one constant
 * table whose position gives the code. Single codes and tokens are looked up in either direction,
 * and a zero-terminated row of codes is expanded into readable text. The expansion and the tag
 * test share one rule, an upper-case first letter, to tell tags from other tokens.
 */
#include <cstring>
#include <string_view>

#include "thamwick3/common/lexicon.h"

namespace {

// Tokens of the value symbols 33 to 170 (string literals: NUL-terminated).
constexpr std::string_view kSymbols[] = {
    "*", "+", "-", ".", "/", "// ", "@", "@@", "|", "~", "a", "aa", "ah", "ai", "au", "b", "CC", "CD", "CD|POS",
    "CD|VBZ", "ch", "d", "dh", "DT", "DT|JJ", "DT|NN", "e", "e@", "ei", "EX", "EX|VBZ", "f", "FW", "FW|POS",
    "FW|VBZ", "g", "h", "i", "i@", "ii", "IN", "IN|VBZ", "jh", "JJ", "JJR", "JJS", "k", "l", "LS", "m", "MD",
    "MD|RB", "MD|VB", "MD|VBP", "n", "ng", "NN", "NN|IN", "NN|MD", "NN|POS", "NN|VBD", "NN|VBZ", "NNP", "NNP|POS",
    "NNP|VBZ", "NNPS", "NNPS|POS", "NNS", "NNS|IN", "NNS|MD", "NNS|POS", "o", "oi", "oo", "ou", "p", "PDT", "PRP",
    "PRP$", "PRP|MD", "PRP|VBD", "PRP|VBN", "PRP|VBP", "PRP|VBZ", "r", "RB", "RB|MD", "RB|VBD", "RB|VBN", "RB|VBP",
    "RB|VBZ", "RBR", "RBS", "RP", "s", "sh", "t", "th", "TO", "u", "u@", "UH", "uh", "uu", "v", "VB", "VB|TO",
    "VBD", "VBD|RB", "VBG", "VBG|TO", "VBN", "VBN|TO", "VBP", "VBP|PRP", "VBP|RB", "VBP|RB|VB", "VBP|TO", "VBZ",
    "VBZ|RB", "w", "WDT", "WP", "WP$", "WP|MD", "WP|VBD", "WP|VBN", "WP|VBP", "WP|VBP|PRP", "WP|VBZ", "WRB",
    "WRB|MD", "WRB|VBD", "WRB|VBP", "WRB|VBZ", "y", "z", "zh",
};
// Catches a missing or extra token, but not a changed order, which would silently give codes other
// tokens.
static_assert(sizeof kSymbols / sizeof kSymbols[0] == LEXICON_LAST_SYMBOL - LEXICON_FIRST_SYMBOL + 1);

// Tags are the tokens that begin with an upper-case letter.
bool is_tag_token(std::string_view token) { return token[0] >= 'A' && token[0] <= 'Z'; }

}  // namespace

const char* lexicon_symbol_text(int code) {
  if (code < LEXICON_FIRST_SYMBOL || code > LEXICON_LAST_SYMBOL) return nullptr;
  return kSymbols[code - LEXICON_FIRST_SYMBOL].data();
}

// Compares whole tokens with case, so "UH" and "uh" differ. The 0 for an unknown token cannot be
// mistaken for a code, since it ends a row of symbols.
int lexicon_symbol_code(const char* token, size_t length) {
  const std::string_view wanted(token, length);
  for (int code = LEXICON_FIRST_SYMBOL; code <= LEXICON_LAST_SYMBOL; ++code) {
    if (kSymbols[code - LEXICON_FIRST_SYMBOL] == wanted) return code;
  }
  return 0;
}

bool lexicon_symbol_is_tag(int code) {
  const char* text = lexicon_symbol_text(code);
  // The null test must come first: a string_view cannot be built from null.
  return text != nullptr && is_tag_token(text);
}

// Gives 1 when done, 0 when the text does not fit and -1 for an unknown code; after 0 or -1 the
// text is not terminated. The codes of "NN", "k", "// " and "VB" give "/NN k // VB", while "NN"
// and "VB" in a row give "/NN/VB".
int lexicon_expand_value(const uint8_t* symbols, char* text, size_t capacity) {
  if (capacity < 2) return 0;
  size_t used = 0;
  text[used++] = '/';
  bool after_tag = false;
  for (const uint8_t* s = symbols; *s != 0; ++s) {
    if (*s < LEXICON_FIRST_SYMBOL || *s > LEXICON_LAST_SYMBOL) return -1;
    const std::string_view token = kSymbols[*s - LEXICON_FIRST_SYMBOL];
    const bool tag = is_tag_token(token);
    const std::string_view lead = tag ? (after_tag ? "/" : "") : " ";
    // Using >= keeps one byte free for the final NUL.
    if (used + lead.size() + token.size() >= capacity) return 0;
    lead.copy(text + used, lead.size());
    used += lead.size();
    token.copy(text + used, token.size());
    used += token.size();
    after_tag = tag;
  }
  text[used] = '\0';
  return 1;
}
