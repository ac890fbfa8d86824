#include "thamwick3/prosody/pro_input.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/common/recency.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr const char* kSource = "thamwick3/prosody/get_strm";
constexpr int kVerbClass = 25;
constexpr int kAdjectiveClass = 9;
constexpr int kNounClass = 17;
constexpr int kColonClass = 8;

// A syllable of a transcription: its tokens (phone labels and the stress
// marks "*", "~", "-") and whether a morpheme boundary ("+") follows it.
struct SyllableText {
  std::vector<std::string> tokens;
  bool morpheme = false;
};

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }
bool is_stress_mark(char ch) { return ch == '*' || ch == '~' || ch == '-'; }

int stress_of(const std::string& token) {
  if (token == "*") return 3;
  if (token == "~") return 2;
  if (token == "-") return 1;
  return 0;
}

// Tokens of one syllable: blanks separate them, and each stress mark is a
// token of its own.
std::vector<std::string> syllable_tokens(const std::string& text) {
  std::vector<std::string> tokens;
  std::string token;
  auto close = [&] {
    if (!token.empty()) tokens.push_back(token);
    token.clear();
  };
  for (char ch : text) {
    if (is_blank(ch)) {
      close();
    } else if (is_stress_mark(ch)) {
      close();
      tokens.emplace_back(1, ch);
    } else {
      token += ch;
    }
  }
  close();
  return tokens;
}

// The syllables of one part of a compound, cut at "." and "+"; syllables
// without a token are left out.
std::vector<SyllableText> cut_syllables(const std::string& part) {
  std::vector<SyllableText> out;
  size_t from = 0;
  for (size_t i = 0; i <= part.size(); ++i) {
    if (i < part.size() && part[i] != '.' && part[i] != '+') continue;
    SyllableText s{syllable_tokens(part.substr(from, i - from)), i < part.size() && part[i] == '+'};
    if (!s.tokens.empty()) out.push_back(std::move(s));
    from = i + 1;
  }
  return out;
}

std::vector<std::string> split_parts(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', from)) {
    parts.push_back(text.substr(from, bar - from));
    from = bar + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// Makes sure the transcription has a primary stress: without "*" its last
// "~" becomes one, without "~" either its last "-".
std::string with_primary_stress(std::string text) {
  if (text.find('*') != std::string::npos) return text;
  size_t at = text.rfind('~');
  if (at == std::string::npos) at = text.rfind('-');
  if (at != std::string::npos) text[at] = '*';
  return text;
}

// How strongly a token claims the nucleus: syllabic consonants below "@",
// "@" below the other vowels; 0 for a token that cannot be one.
constexpr int kFullVowel = 6;
int nucleus_rank(const std::string& token) {
  if (token == "n" || token == "m") return 1;
  if (token == "l") return 2;
  if (token == "n=" || token == "m=") return 3;
  if (token == "l=") return 4;
  if (token == "@") return 5;
  return phone_is_vowel(mrpa_phone_index(nullptr, token.c_str())) ? kFullVowel : 0;
}

bool is_auxiliary(const char* word) {
  static constexpr const char* kAuxiliaries[] = {"have", "has", "had", "is", "am", "are", "was", "were", "been"};
  for (const char* aux : kAuxiliaries) {
    if (strcasecmp(word, aux) == 0) return true;
  }
  return false;
}

// Walks the records of one utterance and builds the structure.
class InputBuilder {
 public:
  InputBuilder(SycProcess* engine, const ProsodyStreams& s, RecencyTable* recency, ProsodyCellPool* pool)
      : m_engine(engine), m_s(s), m_recency(recency), m_pool(pool), m_current(s.syntax->root) {}

  int run() {
    for (node* item : pro_children(m_s.items->root)) record(item);
    const bool unclosed = m_open > 0;
    if (unclosed) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): %d ( found with no corresponding )\n", kSource, __LINE__,
             m_open);
    }
    m_s.syntax->current = m_s.syntax->root;
    return unclosed ? 1 : 0;
  }

 private:
  // The cell of a record being handled and who frees it: an items node
  // whose cell is its own hands it over to the first node made of it.
  struct Record {
    node* item;
    cell* c;
    bool owned;
    bool take() {
      if (!owned) return false;
      owned = false;
      item->free_fn = nullptr;
      return true;
    }
  };

  void record(node* item) {
    cell* c = pro_cell(item);
    if (cell_get_value_type(pro_key::unknown, c) != 0) {  // a kept item keeps its place among the phones
      pro_link(m_s.phonemes->root, item);
      return;
    }
    Record r{item, c, item->free_fn != nullptr};
    if (const char* bracket = cell_pget(Lng_HLP_bracket, c)) this->bracket(r, bracket);
    const char* comment = cell_pget(Lng_HLP_comment, c);
    if (comment != nullptr && std::strcmp(comment, "_GARBAGE_") == 0) return;
    const char* tag = cell_pget(Lng_HLP_tag, c);
    if (tag != nullptr && cell_pget(Lng_HLP_punct, c) != nullptr) {
      punctuation(r, tag);
    } else if (tag != nullptr && cell_pget(Lng_HLP_word, c) != nullptr) {
      word(r, tag);
    }
    node_free(item);
  }

  void bracket(Record& r, const char* text) {
    if (text[0] == '(') {
      node* constituent = pro_add_node(m_s.syntax, m_current, r.c, r.owned);
      if (constituent == nullptr) return;
      r.take();
      cell_iset(pro_key::form, form_code(m_engine, text + 1), r.c);
      m_current = constituent;
      ++m_open;
    } else if (std::strcmp(text, ")") == 0) {
      if (m_open > 0) {
        m_current = m_current->parent;
        --m_open;
      } else {
        SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): ) found with no corresponding (\n", kSource, __LINE__);
      }
    } else {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): cannot interpret \"bracket=%s\"\n", kSource, __LINE__, text);
    }
  }

  void punctuation(Record& r, const char* tag) {
    cell_pset(pro_key::text, cell_pget(Lng_HLP_punct, r.c), r.c);
    cell_iset(pro_key::tag, static_cast<int32_t>(tag_code(m_engine, tag)), r.c);
    node* mark = pro_add_node(m_s.punctuation, m_s.punctuation->root, r.c, r.owned);
    if (mark == nullptr) return;
    r.take();
    pro_link(m_s.words->root, mark);
  }

  void word(Record& r, const char* tag) {
    const char* text = cell_pget(Lng_HLP_word, r.c);
    cell_pset(pro_key::text, text, r.c);
    int32_t code = static_cast<int32_t>(tag_code(m_engine, tag));
    if (code == kVerbClass && is_auxiliary(text)) code = PRO_TAG_AUXILIARY;
    cell_iset(pro_key::tag, code, r.c);
    cell_iset(pro_key::stack_pos, is_content(code) ? recency_rank(text) : -1, r.c);
    node* word = pro_add_node(m_s.words, m_s.words->root, r.c, r.owned);
    if (word == nullptr) return;
    r.take();

    const char* xsc = cell_pget(Lng_HLP_xsc, r.c);
    const bool compound = xsc != nullptr && std::strchr(xsc, '|') != nullptr;
    if (m_open == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): word \"%s\" outside syntactic tree\n", kSource, __LINE__,
             text);
    }
    node* outer = m_current;
    if (m_open == 0 || compound) {
      if (node* wrap = pro_new_node(m_pool, m_s.syntax, m_current)) {
        cell_iset(pro_key::form, PRO_FORM_OTHER, pro_cell(wrap));
        m_current = wrap;
      }
    }
    pro_link(m_current, word);
    if (xsc != nullptr) transcription(word, xsc);
    m_current = outer;
  }

  static bool is_content(int32_t code) {
    return code == kAdjectiveClass || code == kNounClass || code == kVerbClass;
  }

  // How recently the word was said: 1 last, d from 2 to 20 that many
  // content words ago, 0 not among the last 20 (or no table).
  int32_t recency_rank(const char* text) {
    if (m_recency == nullptr) return 0;
    const int rank = recency_insert(m_recency, text, std::strlen(text) + 1, nullptr);
    return rank > 0 ? rank : 0;
  }

  // The syllables and phones of a word; each further part of a compound
  // goes to a new word after a hyphen.
  void transcription(node* word, const char* xsc) {
    const std::vector<std::string> parts = split_parts(with_primary_stress(xsc));
    bool stressed = false;
    node* last_full = nullptr;
    for (size_t p = 0; p < parts.size() && word != nullptr; ++p) {
      for (const SyllableText& s : cut_syllables(parts[p])) {
        if (node* syllable = this->syllable(word, s, &stressed); syllable != nullptr && full_vowel(s)) {
          last_full = syllable;
        }
      }
      if (p + 1 < parts.size()) word = hyphen_word(word);
    }
    if (!stressed && last_full != nullptr) cell_iset(pro_key::lex_stress, 3, pro_cell(last_full));
  }

  static size_t nucleus_of(const SyllableText& s, int* rank) {
    size_t nucleus = s.tokens.size();
    *rank = 0;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
      const int r = nucleus_rank(s.tokens[i]);
      if (r > *rank) {
        *rank = r;
        nucleus = i;
      }
    }
    return nucleus;
  }

  static bool full_vowel(const SyllableText& s) {
    int rank;
    nucleus_of(s, &rank);
    return rank == kFullVowel;
  }

  node* syllable(node* word, const SyllableText& s, bool* stressed) {
    node* syllable = pro_new_node(m_pool, m_s.syllables, m_s.syllables->root);
    if (syllable == nullptr) return nullptr;
    cell* sc = pro_cell(syllable);
    cell_iset(pro_key::lex_stress, 0, sc);
    cell_iset(pro_key::morpheme, s.morpheme ? 1 : 0, sc);
    pro_link(word, syllable);
    int rank;
    const size_t nucleus = nucleus_of(s, &rank);
    for (size_t i = 0; i < s.tokens.size(); ++i) {
      if (const int stress = stress_of(s.tokens[i])) {
        cell_iset(pro_key::lex_stress, stress, sc);
        *stressed = true;
        continue;
      }
      node* phone = pro_new_node(m_pool, m_s.phonemes, m_s.phonemes->root);
      if (phone == nullptr) continue;
      cell_pset(pro_key::label, s.tokens[i].c_str(), pro_cell(phone));
      const int position = rank == 0 || i < nucleus ? 1 : i == nucleus ? 2 : 3;
      cell_iset(pro_key::position, position, pro_cell(phone));
      pro_link(syllable, phone);
    }
    return syllable;
  }

  // A hyphen after word, then a copy of word in the same constituent; a
  // word text holding "-" is shared out at its first "-". The new word, or
  // null when memory runs out.
  node* hyphen_word(node* word) {
    if (node* mark = pro_new_node(m_pool, m_s.punctuation, m_s.punctuation->root)) {
      cell* mc = pro_cell(mark);
      cell_pset(pro_key::text, "-", mc);
      cell_iset(pro_key::tag, kColonClass, mc);
      cell_pset(Lng_HLP_tag, ":", mc);
      cell_pset(Lng_HLP_comment, "_HYPHEN_", mc);
      pro_link(m_s.words->root, mark);
    }
    cell* copy = cell_copy(pro_cell(word));
    if (copy == nullptr) return nullptr;
    node* next = pro_add_node(m_s.words, m_s.words->root, copy, true);
    if (next == nullptr) {
      cell_free(copy);
      return nullptr;
    }
    pro_link(m_current, next);
    const std::string text = cell_pget(pro_key::text, pro_cell(word)) ? cell_pget(pro_key::text, pro_cell(word)) : "";
    if (const size_t dash = text.find('-'); dash != std::string::npos) {
      cell_pset(pro_key::text, text.substr(0, dash).c_str(), pro_cell(word));
      cell_pset(pro_key::text, text.substr(dash + 1).c_str(), copy);
    }
    return next;
  }

  SycProcess* m_engine;
  ProsodyStreams m_s;
  RecencyTable* m_recency;
  ProsodyCellPool* m_pool;
  node* m_current;  // the syntax cursor
  int m_open = 0;   // brackets open
};

}  // namespace

int build_input(SycProcess* engine, stream* items, stream* syntax, stream* punctuation, stream* words,
                stream* syllables, stream* phonemes, RecencyTable* recency, ProsodyCellPool* pool) {
  if (items == nullptr || syntax == nullptr || punctuation == nullptr || words == nullptr || syllables == nullptr ||
      phonemes == nullptr) {
    return 0;
  }
  return InputBuilder(engine, {items, syntax, punctuation, words, syllables, phonemes}, recency, pool).run();
}
