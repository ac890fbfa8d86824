// Fixed tags of symbols and punctuation.
#include <string_view>

#include "thamwick3/tagger/tag_steps.h"

namespace {

constexpr const char* kOpenQuote = "``";
constexpr const char* kCloseQuote = "''";

// The tag list of a one-character symbol word, or null.
const char* symbol_tags(char c) {
  switch (c) {
    case '#': return "SYM/#";
    case '$': return "SYM/$";
    case '%':
    case '/':
    case '<':
    case '>':
    case '@':
    case '\\': return "SYM/NN";
    case '&': return "SYM/CC";
    case '*': return "SYM/VBZ/CC";
    case '=': return "SYM/VBZ";
    default: return nullptr;
  }
}

// Empty text is refused explicitly, since the search alone would accept it.
bool only_of(std::string_view text, std::string_view set) {
  return !text.empty() && text.find_first_not_of(set) == std::string_view::npos;
}

// Tags the punctuation tokens of a sentence in order (an open quote
// changes how a later apostrophe is read); tag() is false when the text is
// not punctuation the tagger knows.
class PunctuationTagger {
 public:
  bool tag(TagSentence& sentence, size_t index) {
    TagToken& token = sentence[index];
    const std::string_view text = token.word;
    if (text.size() == 1) return tag_single(sentence, index);
    // Runs may mix these characters, so "--" and ":-" both become ":". The same holds for "..."
    // and "?!" below.
    if (only_of(text, ":;-")) {
      token.tags = ":";
    } else if (text == kOpenQuote) {
      token.tags = kOpenQuote;
    } else if (text == kCloseQuote) {
      token.tags = kCloseQuote;
    } else if (only_of(text, ".!?")) {
      token.tags = ".";
    } else {
      return false;
    }
    token.state = 'n';
    return true;
  }

 private:
  bool tag_single(TagSentence& sentence, size_t index) {
    TagToken& token = sentence[index];
    switch (token.word[0]) {
      case '.':
      case '!':
      case '?': token.tags = "."; break;
      case '"': token.tags = "\""; break;
      case '(':
      case '[':
      case '{': token.tags = "("; break;
      case ')':
      case ']':
      case '}': token.tags = ")"; break;
      case ',': token.tags = ","; break;
      case '-':
      case ':':
      case ';': token.tags = ":"; break;
      // Only the single backquote sets the flag; the two-character open quote is handled in tag()
      // and leaves it alone.
      case '`':
        token.tags = kOpenQuote;
        m_openQuote = true;
        break;
      case '\'': {
        // After a word ending in "s" an apostrophe may be a possessive or a closing quote, so both
        // tags are kept. The one put first depends on an earlier backquote: "`", "dogs", "'" gives
        // "''/POS", while "dogs", "'" alone gives "POS/''". Each apostrophe then clears the flag,
        // whichever way it was read.
        const bool after_plural = index > 0 && !sentence[index - 1].word.empty() &&
                                  sentence[index - 1].word.back() == 's';
        token.tags = !after_plural ? kCloseQuote : m_openQuote ? "''/POS" : "POS/''";
        m_openQuote = false;
        break;
      }
      // The state stays 'p', and because the result is true the caller neither reports the token
      // nor turns it into a word.
      default: return true;  // left untagged
    }
    token.state = 'n';
    return true;
  }

  bool m_openQuote = false;
};

}  // namespace

void etag_tag_punctuation(SycProcess* engine, TagSentence& sentence) {
  // One tagger per sentence, so an unclosed quote has no effect on the next sentence. Tokens must
  // be visited in order for the flag to be right.
  PunctuationTagger tagger;
  for (size_t i = 0; i < sentence.size(); ++i) {
    TagToken& token = sentence[i];
    if (token.state == 'y' && token.word.size() == 1) {
      if (const char* tags = symbol_tags(token.word[0])) {
        token.tags = tags;
        token.state = 'n';
      }
    } else if (token.state == 'p') {
      if (!tagger.tag(sentence, i)) {
        SycMsg(engine, SYC_LVL_ATTENTION, "\"%s\" punctuation treated as a word by tagger\n", token.word.c_str());
        // State 'y' hands the token to the later steps as a word. The loop has already passed it,
        // so symbol_tags is not tried on it.
        token.state = 'y';
      }
    }
  }
}
