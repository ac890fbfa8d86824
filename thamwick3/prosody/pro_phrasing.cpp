#include "thamwick3/prosody/pro_phrasing.h"

#include <span>
#include <utility>
#include <vector>

#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_streams.h"
#include "thamwick3/prosody/pro_word_sequence.h"

namespace {

// Forms of prosodic constituents.
constexpr int HIGHER = 0;     // chained or joined groups
constexpr int ATTACHING = 1;  // a group without content head with the group after it
constexpr int BASIC = 2;      // made from words

// Word classes (pro_labels.h tag classes).
enum : int {
  ADJECTIVE = 9, ADVERB = 10, CONJUNCTION = 12, DETERMINER = 13, NOUN = 17, PARTICLE = 18, POSSESSIVE = 19,
  PRONOUN = 20, PREPOSITION = 21, TO = 24, VERB = 25, AUXILIARY = 26, WH_DETERMINER = 27, WH_PRONOUN = 28,
  WH_ADVERB = 29,
};

bool is_verb(int c) { return c == VERB || c == AUXILIARY; }
bool is_adverb(int c) { return c == ADVERB || c == WH_ADVERB; }

constexpr int NONE = -1;

// An element of a group: a word (index into the sequence) or a sub-group
// (index into the phraser's groups).
struct Element {
  int word;
  int group;  // NONE for a word
};

// A group holds one or two elements: a basic group one or two words (or
// the groups holding them), a merged group two neighbours.
struct Group {
  int form;
  int parent = NONE;
  int count = 0;
  Element elements[2]{};
  int size = NONE;  // size_count, once counted (the tree is complete then)

  std::span<const Element> items() const { return {elements, static_cast<size_t>(count)}; }
  void add(Element e) { elements[count++] = e; }
};

struct HeadFound {
  int head;
  int word;  // where the head was found; the group's last word without a content head
};

// The prosodic constituents of one utterance.
class Phraser {
 public:
  Phraser(const ProWordSequence& seq, stream* words)
      : m_words(words),
        m_seq(seq),
        m_in(m_seq.words.size(), NONE),
        m_head(m_seq.words.size(), 0),
        m_stressed(m_seq.words.size(), NONE) {
    // Each word makes at most three groups (steps 2 to 4) and each merge one
    // of the tops, one per word at most.
    m_groups.reserve(4 * m_seq.words.size());
    m_tops.reserve(m_seq.words.size());
  }

  void run() {
    if (m_seq.words.empty()) return;
    mark_heads();
    basic_groups();
    attach_prepositions();
    single_groups();
    collect_tops();
    attach_headless_groups();
    join_phrases();
    join_verbs();
    chain();
    set_breaks();
  }

 private:
  int count() const { return static_cast<int>(m_seq.words.size()); }
  cell* word_cell(int i) const { return pro_cell(m_seq.words[i]); }
  int word_class(int i) const { return m_seq.first_class(i); }
  bool adjacent(int i) const { return i + 1 < count() && m_seq.position[i + 1] == m_seq.position[i] + 1; }

  // Step 1: "syntax_index" and "head" of every word.
  void mark_heads() {
    for (int i = count() - 1; i >= 0; --i) {
      cell* c = word_cell(i);
      cell_iset(pro_key::syntax_index, syntax_index(i), c);
      const int head = head_of(i);
      if (head != 0) cell_iset(pro_key::head, head, c);
      m_head[i] = head != 0 ? head : cell_iget(pro_key::head, c);
    }
  }

  // The subtree size of the first constituent above the word in which two
  // more links follow the one leading to the word; of the top constituent
  // when none does; 0 without a constituent. Above its first constituent
  // the search depends only on the constituent it rises from, so the
  // answer is kept for each constituent passed and the words below them
  // stop there.
  int syntax_index(int i) {
    node* through = m_seq.words[i];
    node* at = m_seq.constituent[i];
    if (at == nullptr) return 0;
    m_passed.clear();
    int index = 0;
    for (;;) {
      if (links_after(at, through) >= 2) {
        index = subtree_size(at);
        break;
      }
      node* up = pro_parent_constituent(at);
      if (up == nullptr) {
        index = subtree_size(at);
        break;
      }
      if (const int* known = index_above(at)) {
        index = *known;
        break;
      }
      m_passed.push_back(at);
      through = at;
      at = up;
    }
    for (const node* k : m_passed) m_index_above.emplace_back(k, index);
    return index;
  }

  // The links of constituent k after its link to through, counted up to 2.
  static int links_after(const node* k, const node* through) {
    int after = 0;
    for (const xlink* l = xlink_find(k, through); l != nullptr && l->next != k->links && after < 2; l = l->next) {
      ++after;
    }
    return after;
  }

  // The syntax index of the words whose search rises from constituent k,
  // null before one of them found it. The latest answers are the likeliest.
  const int* index_above(const node* k) const {
    for (auto it = m_index_above.rbegin(); it != m_index_above.rend(); ++it) {
      if (it->first == k) return &it->second;
    }
    return nullptr;
  }

  // The subtree size of a constituent, counted once per utterance (the
  // tree does not change while phrasing).
  int subtree_size(const node* k) {
    for (const auto& [known, size] : m_subtree_sizes) {
      if (known == k) return size;
    }
    const int size = node_subtree_size(k);
    m_subtree_sizes.emplace_back(k, size);
    return size;
  }

  // True when the constituent's link after the word leads to a
  // sub-constituent of the given form.
  bool followed_by_sub_constituent(const node* k, const node* w, int form) const {
    const xlink* l = xlink_find(k, w);
    if (l == nullptr || l->next == k->links) return false;
    const node* next = l->next->target;
    return node_is_child(k, next) && cell_iget(pro_key::form, pro_cell(next)) == form;
  }

  int head_of(int i) const {
    node* k = m_seq.constituent[i];
    node* w = m_seq.words[i];
    const int form = k != nullptr ? cell_iget(pro_key::form, pro_cell(k)) : PRO_FORM_OTHER;
    int c = 0;
    int m = 1;
    pro_rank_in_constituent(k, w, m_words, &c, &m);
    const int e = word_class(i);
    const int g = m_seq.following_class(i);
    const bool last = c == m;
    switch (form) {
      case PRO_FORM_PREPOSITIONAL:
        if (e == PREPOSITION || e == TO) return c == 1 ? PRO_HEAD_FUNCTION : 0;
        return 0;
      case PRO_FORM_NOUN:
        if (e == NOUN) return last && !followed_by_sub_constituent(k, w, PRO_FORM_NOUN) ? PRO_HEAD_NOUN : 0;
        return 0;
      case PRO_FORM_VERB:
        if (is_verb(e)) return last && !followed_by_sub_constituent(k, w, PRO_FORM_VERB) ? PRO_HEAD_VERB : 0;
        return 0;
      case PRO_FORM_ADJECTIVAL:
        if (e == ADJECTIVE) return last && parent_form(k) != PRO_FORM_NOUN ? PRO_HEAD_ADJECTIVE : 0;
        return 0;
      case PRO_FORM_ADVERBIAL:
        if (is_adverb(e)) return last && parent_form(k) != PRO_FORM_VERB ? PRO_HEAD_ADVERB : 0;
        return 0;
      case PRO_FORM_OTHER:
        if (m_seq.before_hyphen(i)) return 0;
        if (e == CONJUNCTION || e == PREPOSITION || e == TO) return PRO_HEAD_FUNCTION;
        if (e == NOUN && g != NOUN && g != POSSESSIVE) return PRO_HEAD_NOUN;
        if (is_verb(e) && !is_verb(g)) return PRO_HEAD_VERB;
        if (e == ADJECTIVE && g != ADJECTIVE && g != NOUN) return PRO_HEAD_ADJECTIVE;
        if (is_adverb(e) && !is_adverb(g) && !is_verb(g)) return PRO_HEAD_ADVERB;
        return 0;
      default:
        return 0;
    }
  }

  // The form of the constituent's parent constituent, -1 without one.
  static int parent_form(const node* k) {
    node* parent = pro_parent_constituent(k);
    return parent != nullptr ? cell_iget(pro_key::form, pro_cell(parent)) : -1;
  }

  // Step 2: words joined with the word after them, from the end.
  bool joins_next(int i) const {
    if (m_seq.before_hyphen(i)) return true;
    if (!adjacent(i)) return false;
    static const char* const kPossessives[] = {"my", "your", "its", "his", "her", "our", "their", nullptr};
    static const char* const kAbsolutePossessives[] = {"mine", "hers", "yours", "ours", "theirs", nullptr};
    const int e = word_class(i);
    const int n = m_seq.following_class(i);
    cell* c = word_cell(i);
    // The class tests first: the text is read only when they fail.
    return (is_verb(e) && n == PARTICLE) || (e == NOUN && n == POSSESSIVE) || (e == TO && is_verb(n)) ||
           ((e == DETERMINER || e == WH_DETERMINER) && (n == NOUN || n == ADJECTIVE)) ||
           (e == ADVERB && is_verb(n)) || (e == ADJECTIVE && n == NOUN) || (e == AUXILIARY && n == VERB) ||
           (n == NOUN && pro_text_is(c, kPossessives)) ||
           ((e == PRONOUN || e == WH_PRONOUN) && (is_verb(n) || is_adverb(n)) &&
            !pro_text_is(c, kAbsolutePossessives));
  }

  void basic_groups() {
    for (int i = count() - 2; i >= 0; --i) {
      if (joins_next(i)) make_group(i, i + 1);
    }
  }

  // Step 3: prepositions and "to" outside groups join the word before them,
  // or, as the first word of their phrase, the word after them.
  void attach_prepositions() {
    for (int i = 0; i < count(); ++i) {
      const int e = word_class(i);
      if ((e != PREPOSITION && e != TO) || m_in[i] != NONE) continue;
      if (m_head[i] != PRO_HEAD_FUNCTION && i > 0 && adjacent(i - 1)) {
        make_group(i - 1, i);
      } else if (adjacent(i)) {
        make_group(i, i + 1);
      }
    }
  }

  // Step 4.
  void single_groups() {
    for (int i = 0; i < count(); ++i) {
      if (m_in[i] == NONE) make_group(i, i);
    }
  }

  int new_group(int form) {
    m_groups.push_back(Group{.form = form});
    return static_cast<int>(m_groups.size()) - 1;
  }

  int top_of(int g) const {
    while (g != NONE && m_groups[g].parent != NONE) g = m_groups[g].parent;
    return g;
  }

  // A basic group of words first..last (one or two words): a word already
  // in a group brings its whole group.
  void make_group(int first, int last) {
    const int g = new_group(BASIC);
    for (int i = first; i <= last; ++i) {
      const int top = top_of(m_in[i]);
      if (top == NONE) {
        m_groups[g].add({i, NONE});
        m_in[i] = g;
      } else if (top != g) {
        m_groups[top].parent = g;
        m_groups[g].add({NONE, top});
      }
    }
  }

  // The top groups in reading order.
  void collect_tops() {
    for (int i = 0; i < count(); ++i) {
      const int top = top_of(m_in[i]);
      if (m_tops.empty() || m_tops.back() != top) m_tops.push_back(top);
    }
  }

  // Top groups at and i + 1 become the children of a new group in their
  // place; nothing when i + 1 is past the end.
  void merge_with_neighbour(size_t i, int form) {
    if (i + 1 >= m_tops.size()) return;
    const int g = new_group(form);
    for (size_t k = i; k <= i + 1; ++k) {
      m_groups[m_tops[k]].parent = g;
      m_groups[g].add({NONE, m_tops[k]});
    }
    m_tops[i] = g;
    m_tops.erase(m_tops.begin() + static_cast<long>(i) + 1);
  }

  HeadFound group_head(int g) const {
    HeadFound last{0, -1};
    for (const Element& e : m_groups[g].items()) {
      const HeadFound h = e.group != NONE ? group_head(e.group) : HeadFound{m_head[e.word], e.word};
      if (h.head != 0 && h.head != PRO_HEAD_FUNCTION) return h;
      last = h;
    }
    return last;
  }

  int group_stress_count(int g) {
    int stressed = 0;
    for (const Element& e : m_groups[g].items()) {
      stressed += e.group != NONE ? group_stress_count(e.group) : word_stress_count(e.word);
    }
    return stressed;
  }

  // The syllables of word i with a lexical stress, counted once.
  int word_stress_count(int i) {
    if (m_stressed[i] == NONE) {
      m_stressed[i] = 0;
      for (node* s : m_seq.syllables_of(i)) {
        if (cell_iget(pro_key::lex_stress, pro_cell(s)) != 0) ++m_stressed[i];
      }
    }
    return m_stressed[i];
  }

  // Step 5, from the end.
  void attach_headless_groups() {
    for (size_t i = m_tops.size(); i-- > 0;) {
      const int head = group_head(m_tops[i]).head;
      if (head == 0 || head == PRO_HEAD_FUNCTION) merge_with_neighbour(i, ATTACHING);
    }
  }

  // Step 6, from the end: groups whose heads sit in sister constituents.
  void join_phrases() {
    const node* after = nullptr;
    for (size_t i = m_tops.size(); i-- > 0;) {
      const HeadFound h = group_head(m_tops[i]);
      const node* parent = nullptr;
      if (h.head != PRO_HEAD_VERB && h.word >= 0) parent = pro_parent_constituent(m_seq.constituent[h.word]);
      if (parent != nullptr && parent == after) merge_with_neighbour(i, HIGHER);
      after = parent;
    }
  }

  // Step 7, forwards: a verb group joins its neighbours, the lighter side
  // first.
  void join_verbs() {
    for (size_t i = 1; i < m_tops.size(); ++i) {
      if (group_head(m_tops[i]).head != PRO_HEAD_VERB) continue;
      const int before = group_stress_count(m_tops[i - 1]);
      if (before <= 0) continue;
      const int own = group_stress_count(m_tops[i]);
      const int next = i + 1 < m_tops.size() ? group_stress_count(m_tops[i + 1]) : 0;
      if (before + own >= next) {
        merge_with_neighbour(i, HIGHER);
        merge_with_neighbour(i - 1, HIGHER);
      } else {
        merge_with_neighbour(i - 1, HIGHER);
        merge_with_neighbour(i - 1, HIGHER);
      }
      --i;  // the merged group stands at i - 1; go on after it
    }
  }

  // Step 8: one left-branching constituent.
  void chain() {
    while (m_tops.size() > 1) merge_with_neighbour(0, HIGHER);
  }

  // Counted once the tree is complete, and kept with the group.
  int size_count(int g) {
    Group& n = m_groups[g];
    if (n.size != NONE) return n.size;
    int s = 1;
    for (const Element& e : n.items()) {
      if (e.group == NONE) continue;
      const int k = m_groups[e.group].form;
      if (n.form == BASIC || k == BASIC) {
        s += k == BASIC && n.form == HIGHER ? 1 : 0;
      } else {
        s += size_count(e.group);
      }
    }
    m_groups[g].size = s;
    return s;
  }

  // The smallest group holding words i and i + 1. A group is made after
  // its children, so its index is above theirs: the lower of the two
  // candidates cannot hold the other and steps up to its parent.
  int common_group(int i) const {
    int p = m_in[i];
    int g = m_in[i + 1];
    while (p != NONE && g != NONE && p != g) {
      if (p < g) {
        p = m_groups[p].parent;
      } else {
        g = m_groups[g].parent;
      }
    }
    return p == g ? p : NONE;
  }

  // Step 9.
  void set_breaks() {
    for (int i = count() - 1; i >= 0; --i) {
      cell* c = word_cell(i);
      const int shared = i + 1 < count() ? common_group(i) : NONE;
      if (shared == NONE) {
        // The last word of its top constituent.
        cell_iset(pro_key::break_type, 0, c);
        cell_iset(pro_key::break_index, size_count(top_of(m_in[i])), c);
        continue;
      }
      const int form = m_groups[shared].form;
      cell_iset(pro_key::break_type, form, c);
      cell_iset(pro_key::break_index, size_count(shared) - (form == BASIC ? 1 : 0), c);
    }
  }

  stream* m_words;
  const ProWordSequence& m_seq;
  std::vector<int> m_in;        // the group directly holding each word
  std::vector<int> m_head;      // each word's "head", once marked
  std::vector<int> m_stressed;  // each word's stressed syllables, once counted
  std::vector<Group> m_groups;
  std::vector<int> m_tops;
  std::vector<std::pair<const node*, int>> m_subtree_sizes;
  std::vector<std::pair<const node*, int>> m_index_above;  // see index_above
  std::vector<const node*> m_passed;                        // syntax_index's way up
};

}  // namespace

void phrase(SycProcess* /*engine*/, stream* syntax, stream* /*punctuation*/, stream* words, stream* syllables,
            ProsodyCellPool* /*pool*/) {
  if (words == nullptr || syntax == nullptr || syllables == nullptr) return;
  phrase(pro_word_sequence(words, syntax, syllables), words);
}

void phrase(const ProWordSequence& seq, stream* words) { Phraser(seq, words).run(); }
