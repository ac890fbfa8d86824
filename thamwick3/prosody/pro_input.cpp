#include "thamwick3/prosody/pro_input.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "global/lib_ucs/yyy_cell/hlp_keys.h"
#include "global/libtarch/xlink.h"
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

// One token of a syllable: a phone label (a NUL-terminated piece of the
// builder's copy of the transcription) or a stress mark.
struct Token {
  const char* label;  // null for a stress mark
  int stress;         // 3 "*", 2 "~", 1 "-" for a stress mark
  int rank;           // nucleus_rank of a label, 0 for a mark
};

bool is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

int stress_of(char ch) {
  switch (ch) {
    case '*': return 3;
    case '~': return 2;
    case '-': return 1;
    default: return 0;
  }
}

// Makes sure the transcription has a primary stress: without "*" its last
// "~" becomes one, without "~" either its last "-".
void give_primary_stress(std::string* text) {
  if (text->find('*') != std::string::npos) return;
  size_t at = text->rfind('~');
  if (at == std::string::npos) at = text->rfind('-');
  if (at != std::string::npos) (*text)[at] = '*';
}

// How strongly a token claims the nucleus: syllabic consonants below "@",
// "@" below the other vowels; 0 for a token that cannot be one.
constexpr int kFullVowel = 6;
int nucleus_rank(const char* token) {
  const bool alone = token[0] != '\0' && token[1] == '\0';
  const bool syllabic = token[0] != '\0' && token[1] == '=' && token[2] == '\0';
  switch (token[0]) {
    case 'n':
    case 'm':
      if (alone) return 1;
      if (syllabic) return 3;
      break;
    case 'l':
      if (alone) return 2;
      if (syllabic) return 4;
      break;
    case '@':
      if (alone) return 5;
      break;
    default: break;
  }
  return phone_is_vowel(mrpa_phone_index(nullptr, token)) ? kFullVowel : 0;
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
    // A record leaves the list when it is done with: the walk keeps the
    // link after it first.
    node* root = m_s.items->root;
    for (xlink* l = root->links->next; l != root->links;) {
      xlink* next = l->next;
      if (node_is_child(root, l->target)) record(l->target);
      l = next;
    }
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
    if (const char* tag = cell_pget(Lng_HLP_tag, c)) {
      if (const char* mark = cell_pget(Lng_HLP_punct, c)) {
        punctuation(r, tag, mark);
      } else if (const char* text = cell_pget(Lng_HLP_word, c)) {
        word(r, tag, text);
      }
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

  // The strings passed in are values of the record's own cell: an entry
  // keeps its place while other keys are set, so they stay valid.
  void punctuation(Record& r, const char* tag, const char* text) {
    cell_pset(pro_key::text, text, r.c);
    cell_iset(pro_key::tag, static_cast<int32_t>(tag_code(m_engine, tag)), r.c);
    node* mark = pro_add_node(m_s.punctuation, m_s.punctuation->root, r.c, r.owned);
    if (mark == nullptr) return;
    r.take();
    pro_link(m_s.words->root, mark);
  }

  void word(Record& r, const char* tag, const char* text) {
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
  // goes to a new word after a hyphen. Syllables end at "." and "+" (a
  // morpheme boundary follows), parts at "|"; blanks separate the tokens of
  // a syllable and each stress mark is a token of its own. The
  // transcription is cut in a copy of its own: every separator becomes the
  // NUL ending the label before it.
  void transcription(node* word, const char* xsc) {
    m_text.assign(xsc);
    give_primary_stress(&m_text);
    m_tokens.clear();
    bool stressed = false;
    node* last_full = nullptr;
    char* label = nullptr;  // the label being read
    for (char* at = m_text.data();; ++at) {
      const char ch = *at;
      const bool syllable_end = ch == '\0' || ch == '.' || ch == '+' || ch == '|';
      if (syllable_end || is_blank(ch) || stress_of(ch) != 0) {
        *at = '\0';
        if (label != nullptr) m_tokens.push_back({label, 0, nucleus_rank(label)});
        label = nullptr;
        if (const int stress = stress_of(ch)) m_tokens.push_back({nullptr, stress, 0});
      } else if (label == nullptr) {
        label = at;
      }
      if (!syllable_end) continue;
      if (!m_tokens.empty()) {
        if (node* syllable = this->syllable(word, ch == '+', &stressed); syllable != nullptr && m_full_vowel) {
          last_full = syllable;
        }
        m_tokens.clear();
      }
      if (ch == '\0') break;
      if (ch == '|' && (word = hyphen_word(word)) == nullptr) break;
    }
    if (!stressed && last_full != nullptr) cell_iset(pro_key::lex_stress, 3, pro_cell(last_full));
  }

  // The syllable of the tokens read (m_tokens) and its phones; m_full_vowel
  // tells whether its nucleus is a full vowel.
  node* syllable(node* word, bool morpheme, bool* stressed) {
    size_t nucleus = m_tokens.size();
    int rank = 0;
    int stress = 0;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
      if (m_tokens[i].rank > rank) {
        rank = m_tokens[i].rank;
        nucleus = i;
      }
      if (m_tokens[i].stress != 0) stress = m_tokens[i].stress;
    }
    m_full_vowel = rank == kFullVowel;
    node* syllable = pro_new_node(m_pool, m_s.syllables, m_s.syllables->root);
    if (syllable == nullptr) return nullptr;
    cell* sc = pro_cell(syllable);
    cell_iset(pro_key::lex_stress, stress, sc);
    cell_iset(pro_key::morpheme, morpheme ? 1 : 0, sc);
    if (stress != 0) *stressed = true;
    pro_link(word, syllable);
    for (size_t i = 0; i < m_tokens.size(); ++i) {
      if (m_tokens[i].label == nullptr) continue;
      node* phone = pro_new_node(m_pool, m_s.phonemes, m_s.phonemes->root);
      if (phone == nullptr) continue;
      cell_pset(pro_key::label, m_tokens[i].label, pro_cell(phone));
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
  // Working storage of transcription, kept from word to word.
  std::string m_text;
  std::vector<Token> m_tokens;
  bool m_full_vowel = false;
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
