#include "thamwick3/prosody/pro_phrasing.h"

#include <memory>
#include <unordered_map>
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

struct Group;

// An element of a group: a word (index into the sequence) or a sub-group.
struct Element {
  int word;
  Group* group;
};

struct Group {
  int form;
  Group* parent = nullptr;
  std::vector<Element> elements;
};

struct HeadFound {
  int head;
  int word;  // where the head was found; the group's last word without a content head
};

// The prosodic constituents of one utterance.
class Phraser {
 public:
  Phraser(stream* syntax, stream* words, stream* syllables)
      : m_words(words),
        m_syllables(syllables),
        m_seq(pro_word_sequence(words, syntax)),
        m_in(m_seq.words.size(), nullptr) {}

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
  int word_class(int i) const { return pro_first_class(word_cell(i)); }
  bool adjacent(int i) const { return i + 1 < count() && m_seq.position[i + 1] == m_seq.position[i] + 1; }

  // Step 1: "syntax_index" and "head" of every word.
  void mark_heads() {
    for (int i = count() - 1; i >= 0; --i) {
      cell* c = word_cell(i);
      cell_iset(pro_key::syntax_index, syntax_index(i), c);
      const int head = head_of(i);
      if (head != 0) cell_iset(pro_key::head, head, c);
    }
  }

  // The subtree size of the first constituent above the word in which two
  // more links follow the one leading to the word; of the top constituent
  // when none does; 0 without a constituent.
  int syntax_index(int i) {
    node* through = m_seq.words[i];
    node* at = m_seq.constituent[i];
    if (at == nullptr) return 0;
    for (;;) {
      const xlink* l = xlink_find(at, through);
      int after = 0;
      for (const xlink* k = l; k != nullptr && k->next != at->links; k = k->next) ++after;
      if (after >= 2) return subtree_size(at);
      node* up = pro_parent_constituent(at);
      if (up == nullptr) return subtree_size(at);
      through = at;
      at = up;
    }
  }

  // The subtree size of a constituent, counted once per utterance (the
  // tree does not change while phrasing).
  int subtree_size(const node* k) {
    const auto [at, added] = m_subtree_sizes.try_emplace(k, 0);
    if (added) at->second = node_subtree_size(k);
    return at->second;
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
    node* parent = pro_parent_constituent(k);
    const int parent_form = parent != nullptr ? cell_iget(pro_key::form, pro_cell(parent)) : -1;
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
        if (e == ADJECTIVE) return last && parent_form != PRO_FORM_NOUN ? PRO_HEAD_ADJECTIVE : 0;
        return 0;
      case PRO_FORM_ADVERBIAL:
        if (is_adverb(e)) return last && parent_form != PRO_FORM_VERB ? PRO_HEAD_ADVERB : 0;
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

  // Step 2: words joined with the word after them, from the end.
  bool joins_next(int i) const {
    if (m_seq.before_hyphen(i)) return true;
    if (!adjacent(i)) return false;
    static const char* const kPossessives[] = {"my", "your", "its", "his", "her", "our", "their", nullptr};
    static const char* const kAbsolutePossessives[] = {"mine", "hers", "yours", "ours", "theirs", nullptr};
    const int e = word_class(i);
    const int n = m_seq.following_class(i);
    cell* c = word_cell(i);
    return (is_verb(e) && n == PARTICLE) || (e == NOUN && n == POSSESSIVE) ||
           (pro_text_is(c, kPossessives) && n == NOUN) || (e == TO && is_verb(n)) ||
           ((e == DETERMINER || e == WH_DETERMINER) && (n == NOUN || n == ADJECTIVE)) ||
           ((e == PRONOUN || e == WH_PRONOUN) && !pro_text_is(c, kAbsolutePossessives) &&
            (is_verb(n) || is_adverb(n))) ||
           (e == ADVERB && is_verb(n)) || (e == ADJECTIVE && n == NOUN) || (e == AUXILIARY && n == VERB);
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
      if ((e != PREPOSITION && e != TO) || m_in[i] != nullptr) continue;
      if (cell_iget(pro_key::head, word_cell(i)) != PRO_HEAD_FUNCTION && i > 0 && adjacent(i - 1)) {
        make_group(i - 1, i);
      } else if (adjacent(i)) {
        make_group(i, i + 1);
      }
    }
  }

  // Step 4.
  void single_groups() {
    for (int i = 0; i < count(); ++i) {
      if (m_in[i] == nullptr) make_group(i, i);
    }
  }

  Group* new_group(int form) {
    m_groups.push_back(std::make_unique<Group>());
    Group* g = m_groups.back().get();
    g->form = form;
    return g;
  }

  static Group* top_of(Group* g) {
    while (g != nullptr && g->parent != nullptr) g = g->parent;
    return g;
  }

  // A basic group of words first..last (one or two words): a word already
  // in a group brings its whole group.
  void make_group(int first, int last) {
    Group* g = new_group(BASIC);
    for (int i = first; i <= last; ++i) {
      Group* top = top_of(m_in[i]);
      if (top == nullptr) {
        g->elements.push_back({i, nullptr});
        m_in[i] = g;
      } else if (top != g) {
        top->parent = g;
        g->elements.push_back({-1, top});
      }
    }
  }

  // The top groups in reading order.
  void collect_tops() {
    for (int i = 0; i < count(); ++i) {
      Group* top = top_of(m_in[i]);
      if (m_tops.empty() || m_tops.back() != top) m_tops.push_back(top);
    }
  }

  // Top groups at and i + 1 become the children of a new group in their
  // place; nothing when i + 1 is past the end.
  void merge_with_neighbour(size_t i, int form) {
    if (i + 1 >= m_tops.size()) return;
    Group* g = new_group(form);
    for (size_t k = i; k <= i + 1; ++k) {
      m_tops[k]->parent = g;
      g->elements.push_back({-1, m_tops[k]});
    }
    m_tops[i] = g;
    m_tops.erase(m_tops.begin() + static_cast<long>(i) + 1);
  }

  HeadFound group_head(const Group& g) const {
    HeadFound last{0, -1};
    for (const Element& e : g.elements) {
      const HeadFound h = e.group != nullptr ? group_head(*e.group)
                                             : HeadFound{cell_iget(pro_key::head, word_cell(e.word)), e.word};
      if (h.head != 0 && h.head != PRO_HEAD_FUNCTION) return h;
      last = h;
    }
    return last;
  }

  int group_stress_count(const Group& g) const {
    int stressed = 0;
    for (const Element& e : g.elements) {
      if (e.group != nullptr) {
        stressed += group_stress_count(*e.group);
        continue;
      }
      for (node* s : pro_links(m_seq.words[e.word], m_syllables)) {
        if (cell_iget(pro_key::lex_stress, pro_cell(s)) != 0) ++stressed;
      }
    }
    return stressed;
  }

  // Step 5, from the end.
  void attach_headless_groups() {
    for (size_t i = m_tops.size(); i-- > 0;) {
      const int head = group_head(*m_tops[i]).head;
      if (head == 0 || head == PRO_HEAD_FUNCTION) merge_with_neighbour(i, ATTACHING);
    }
  }

  // Step 6, from the end: groups whose heads sit in sister constituents.
  void join_phrases() {
    const node* after = nullptr;
    for (size_t i = m_tops.size(); i-- > 0;) {
      const HeadFound h = group_head(*m_tops[i]);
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
      if (group_head(*m_tops[i]).head != PRO_HEAD_VERB) continue;
      const int before = group_stress_count(*m_tops[i - 1]);
      if (before <= 0) continue;
      const int own = group_stress_count(*m_tops[i]);
      const int next = i + 1 < m_tops.size() ? group_stress_count(*m_tops[i + 1]) : 0;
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

  static int size_count(const Group& n) {
    int s = 1;
    for (const Element& e : n.elements) {
      if (e.group == nullptr) continue;
      const Group& k = *e.group;
      if (n.form == BASIC || k.form == BASIC) {
        s += k.form == BASIC && n.form == HIGHER ? 1 : 0;
      } else {
        s += size_count(k);
      }
    }
    return s;
  }

  // The smallest group holding words i and i + 1.
  const Group* common_group(int i) const {
    std::vector<const Group*> path;
    for (const Group* g = m_in[i]; g != nullptr; g = g->parent) path.push_back(g);
    for (const Group* g = m_in[i + 1]; g != nullptr; g = g->parent) {
      for (const Group* p : path) {
        if (p == g) return g;
      }
    }
    return nullptr;
  }

  // Step 9.
  void set_breaks() {
    for (int i = count() - 1; i >= 0; --i) {
      cell* c = word_cell(i);
      const Group* shared = i + 1 < count() ? common_group(i) : nullptr;
      if (shared == nullptr) {
        // The last word of its top constituent.
        cell_iset(pro_key::break_type, 0, c);
        cell_iset(pro_key::break_index, size_count(*top_of(m_in[i])), c);
        continue;
      }
      cell_iset(pro_key::break_type, shared->form, c);
      cell_iset(pro_key::break_index, size_count(*shared) - (shared->form == BASIC ? 1 : 0), c);
    }
  }

  stream* m_words;
  stream* m_syllables;
  ProWordSequence m_seq;
  std::vector<Group*> m_in;  // the group directly holding each word
  std::vector<std::unique_ptr<Group>> m_groups;
  std::vector<Group*> m_tops;
  std::unordered_map<const node*, int> m_subtree_sizes;
};

}  // namespace

void phrase(SycProcess* /*engine*/, stream* syntax, stream* /*punctuation*/, stream* words, stream* syllables,
            ProsodyCellPool* /*pool*/) {
  if (words == nullptr || syntax == nullptr || syllables == nullptr) return;
  Phraser(syntax, words, syllables).run();
}
