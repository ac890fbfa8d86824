// The tagging of one buffered sentence (see ieti_tagging.h).
#include "arnello/etichettatore/ieti_tagging.h"

#include <string_view>

#include "arnello/etichettatore/ieti_lexicon.h"
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

namespace {

// The symbol tag of a one-character word, or null.
const char* symbol_tag(char c) {
  switch (c) {
    case '$': return "$$";
    case '#': return "##";
    case '&': return "&&";
    case '*': return "**";
    case '=': return "==";
    case '%':
    case '/':
    case '<':
    case '>':
    case '@':
    case '\\': return "@%";
    default: return nullptr;
  }
}

// The tag of a one-character punctuation token, or null.
const char* punct_tag(char c) {
  switch (c) {
    case '(': case '[': case '{': return "(";
    case ')': case ']': case '}': return ")";
    case '"': return "\"";
    case '\'': return "''";
    case '`': return "``";
    case ',': return ",";
    case '-': case ':': return ":";
    case '!': case '.': case ';': return ".";
    case '?': return "?";
    default: return nullptr;
  }
}

bool only_of(std::string_view text, std::string_view set) { return text.find_first_not_of(set) == std::string_view::npos; }

// The tag of a punctuation token of any other length, or null.
const char* punct_run_tag(std::string_view text) {
  if (text == ":-" || text == "..." || text == "--") return ":";
  if (text == "``") return "``";
  if (text == "''") return "''";
  if (only_of(text, std::string_view("\")}]'({[` ,:;-\t"))) return ":";
  if (only_of(text, std::string_view("\")}]'({[` .!?-\t"))) return ".";
  return nullptr;
}

void tag_symbol(IetiToken& t) {
  if (t.text.size() != 1) return;
  if (const char* tag = symbol_tag(t.text[0])) {
    t.tag = tag;
    t.kind = 'n';
  }
}

bool ends_with(const std::string& word, std::string_view ending) {
  return word.size() >= ending.size() && word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

// The state the guessing carries from word to word.
struct GuessState {
  bool cp = false;   // an -ino word is a verb form
  bool ads = false;  // an -ano, -ono, -ero word is a noun
  bool o = false;    // the -ono rule is off

  // After a word of the lexicon with this tag list.
  void after_known(const std::string& tags) {
    const char c = tags.size() > 1 ? tags[1] : '\0';
    if (c == 'C' || c == 'P' || tags.size() == 1 || tags == "FR") {
      cp = true;
      ads = false;
    } else if (c == 'A' || c == 'D' || c == 'S') {
      ads = true;
      cp = false;
      o = false;
    }
  }

  // The guess for an unknown word, and the state after it.
  const char* guess(const std::string& word) {
    const char* tag = "CW";
    if (ends_with(word, "ino") && cp) {
      tag = "CV";
    } else if (ends_with(word, "ano") || (ends_with(word, "ono") && !o) || ends_with(word, "ero")) {
      tag = ads ? "CN" : "CW";
    }
    const char last = word.empty() ? '\0' : word.back();
    cp = last == 'e' || last == 'i' || last == '\xe0';
    ads = last == 'o';
    o = last == 'o';
    return tag;
  }
};

// The token of a cell list: its word, else its punctuation; false for
// placeholders and cells with neither.
bool token_of(cell* c, IetiToken* token) {
  const char* word = cell_pget(Lng_HLP_word, c);
  const char* punct = word == nullptr ? cell_pget(Lng_HLP_punct, c) : nullptr;
  if (word == nullptr && punct == nullptr) return false;
  token->text = word != nullptr ? word : punct;
  token->kind = word != nullptr ? 'y' : 'p';
  token->tag.reset();
  return true;
}

}  // namespace

void ieti_punct_tags(SycProcess* engine, std::vector<IetiToken>& tokens) {
  for (IetiToken& t : tokens) {
    if (t.kind == 'y') {
      tag_symbol(t);
      continue;
    }
    if (t.kind != 'p') continue;
    if (t.text.size() == 1) {
      if (const char* tag = punct_tag(t.text[0])) {
        t.tag = tag;
        t.kind = 'n';
      }
      continue;
    }
    if (const char* tag = punct_run_tag(t.text)) {
      t.tag = tag;
      t.kind = 'n';
      continue;
    }
    SycMsg(engine, SYC_LVL_ATTENTION, "\"%s\" punctuation treated as a word by tagger\n", t.text.c_str());
    t.kind = 'y';
    tag_symbol(t);
  }
}

void ieti_guess_tags(SycProcess* engine, const IetiLexicon& lexicon, std::vector<IetiToken>& tokens) {
  GuessState state;
  IetiTagSet set;
  for (IetiToken& t : tokens) {
    if (t.kind != 'y') continue;
    const char* tags = ieti_lex_lookup(engine, lexicon, t.text.c_str(), &set) == 1 ? ieti_tags_string(&set) : nullptr;
    if (tags != nullptr) {
      t.tag = tags;
      state.after_known(*t.tag);
    } else {
      t.tag = state.guess(t.text);
    }
    t.kind = 'n';
  }
}

void ieti_tag_sentence(SycTask* task, const SentenceBuffer& buffer, const IetiLexicon& lexicon, const char* source) {
  std::vector<IetiToken> tokens;
  IetiToken token;
  for (int k = 0; k < buffer.count(); ++k) {
    cell* c = buffer.item(k);
    if (!token_of(c, &token)) continue;
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) {
      token.tag = tag;
      token.kind = 'n';
    } else if (const char* comment = cell_pget(Lng_HLP_comment, c); comment != nullptr && std::string_view(comment) == "_GARBAGE_") {
      token.tag = "SYM";
      token.kind = 'n';
    }
    tokens.push_back(token);
  }
  ieti_punct_tags(task->engine, tokens);
  ieti_guess_tags(task->engine, lexicon, tokens);

  size_t next = 0;
  for (int k = 0; k < buffer.count(); ++k) {
    cell* c = buffer.item(k);
    if (cell_pget(Lng_HLP_word, c) == nullptr && cell_pget(Lng_HLP_punct, c) == nullptr) continue;
    if (next < tokens.size() && tokens[next].tag) cell_pset(Lng_HLP_tag, tokens[next].tag->c_str(), c);
    ++next;
  }
  if (next != tokens.size()) {
    SycMsg(task->engine, SYC_LVL_ATTENTION, "%s (%d): something terrible has happened ...\n", source, __LINE__);
  }
}
