/*
 * Predicts accents, phrase boundaries, pauses and strengths for an utterance: word strengths
 * first, then one walk over the words and their syllables, then the accent adjustment. The walk
 * lays the word values out in padded rows, so that the trees can look at neighbours by plain
 * offsets, and writes the answers into the cells. Accents and boundaries are also kept in arrays
 * for the adjustment. Counters and the last accent and boundary carry earlier answers into later
 * questions, so the words must be visited once and in order.
 */
#include "thamwick3/prosody/pro_prediction.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "global/libtarch/xlink.h"
#include "thamwick3/prosody/pro_accent_adjust.h"
#include "thamwick3/prosody/pro_cell_pool.h"
#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_phone_walk.h"
#include "thamwick3/prosody/pro_streams.h"
#include "thamwick3/prosody/pro_trees.h"
#include "thamwick3/prosody/pro_word_sequence.h"
#include "thamwick3/prosody/pro_word_strength.h"

namespace {

constexpr int QUESTION_RISE = 5;  // H-H%
constexpr int WORD_SLOTS = PRO_WORD_SLOTS_BEFORE + 1 + PRO_WORD_SLOTS_AFTER;

// Compares the whole label, so a longer label that merely starts with one of these signs is no
// pause; a phone without a label is none either.
bool is_pause(const node* phone) {
  const char* label = cell_pget(pro_key::label, pro_cell(phone));
  return label != nullptr && (std::strcmp(label, "#") == 0 || std::strcmp(label, "^") == 0);
}

// x * 1000 / total, 0 for a total of 0.
int per_mille(int x, int total) { return total != 0 ? static_cast<int>(static_cast<long long>(x) * 1000 / total) : 0; }

// One value per word (or syllable) with PRO_OUTSIDE in the slots before
// the first and after the last, so that the window of an item is a pointer
// into the row.
class WindowRow {
 public:
  // Must cover the widest window on either side, or a tree asking about the first or last item
  // would read outside the row.
  static constexpr int kPad = 7;
  static_assert(kPad >= PRO_WORD_SLOTS_BEFORE && kPad >= PRO_WORD_SLOTS_AFTER &&
                kPad >= PRO_SYLLABLE_SLOTS_BEFORE && kPad >= PRO_SYLLABLE_SLOTS_AFTER);

  // For 3 items the row has 17 slots: the items sit in slots 7 to 9 and the rest hold PRO_OUTSIDE.
  void reset(size_t n) { m_slots.assign(n + 2 * kPad, PRO_OUTSIDE); }
  int& operator[](int i) { return m_slots[i + kPad]; }
  int operator[](int i) const { return m_slots[i + kPad]; }
  // The window of item i: slots from i - kPad to i + kPad.
  const int* at(int i) const { return m_slots.data() + kPad + i; }
  // The items' values without the padding.
  std::span<const int> items() const { return {m_slots.data() + kPad, m_slots.size() - 2 * kPad}; }

 private:
  std::vector<int> m_slots;
};

// The per-word values the windows show, and the punctuation around each
// word.
struct WordValues {
  WindowRow ahead_class;   // T of a word at or after the current one
  WindowRow behind_class;  // T of a word behind it (a possessive shows 19)
  WindowRow brk, brk_n, syn, syn_n, head;
  // For "a b , c" words_since_punctuation is 1, 2, 1 and words_to_punctuation is 1, 0, INT_MAX: 0
  // means a mark directly after the word, INT_MAX none up to the end. The class on a side without
  // a mark is PRO_OUTSIDE.
  std::vector<int> previous_punctuation, words_since_punctuation, next_punctuation, words_to_punctuation;
};

// Sentence types.
enum : int { STATEMENT = 0, YES_NO_QUESTION = 1, WH_QUESTION = 2, EXCLAMATION = 3 };

// Serves a single utterance and a single run(): the syllable index and the counters are not set
// back at the end. marks() has something to report only after run().
class Walk {
 public:
  Walk(const ProWordSequence& seq, stream* phonemes, ProsodyCellPool* pool)
      : m_seq(seq), m_phonemes(phonemes), m_pool(pool) {
    read_words();
    m_stress.reset(m_seq.syllables.size());
    for (size_t s = 0; s < m_seq.syllables.size(); ++s) {
      m_stress[static_cast<int>(s)] = cell_iget(pro_key::lex_stress, pro_cell(m_seq.syllables[s]));
    }
    m_accent.assign(m_seq.syllables.size(), PRO_UNMARKED);
    m_boundary.assign(m_seq.syllables.size(), PRO_UNMARKED);
  }

  void run() {
    m_phonemes->root->current_link = m_phonemes->root->links;
    // With the cursor on the list's sentinel the search starts at the first phoneme. A pause
    // already standing there keeps its duration.
    insert_pause(m_phonemes, m_pool, "#", PRO_INITIAL_PAUSE_MS, PRO_FORWARD, true);
    for (int i = 0; i < count(); ++i) word(i);
    // close_phrase has moved the cursor, so it goes back to the sentinel. If the last phrase
    // already put a pause at the end, that pause is found and keeps its longer duration; otherwise
    // one of PRO_FINAL_PAUSE_MS is added.
    m_phonemes->root->current_link = m_phonemes->root->links;
    insert_pause(m_phonemes, m_pool, "#", PRO_FINAL_PAUSE_MS, PRO_BACKWARD, true);
  }

  // The marks the walk wrote, for the accent adjustment.
  ProAccentMarks marks(std::span<const int> word_strength) const {
    return {word_strength, m_stress.items(), m_accent, m_boundary};
  }

 private:
  int count() const { return static_cast<int>(m_seq.words.size()); }

  void read_words() {
    const int n = count();
    WordValues& v = m_values;
    for (WindowRow* row : {&v.ahead_class, &v.behind_class, &v.brk, &v.brk_n, &v.syn, &v.syn_n, &v.head}) {
      row->reset(static_cast<size_t>(n));
    }
    for (int i = 0; i < n; ++i) {
      cell* c = pro_cell(m_seq.words[i]);
      v.ahead_class[i] = m_seq.first_class(i);
      v.behind_class[i] = m_seq.second_class(i) == PRO_CLASS_POSSESSIVE ? PRO_CLASS_POSSESSIVE : m_seq.first_class(i);
      v.brk[i] = cell_iget(pro_key::break_index, c);
      v.syn[i] = cell_iget(pro_key::syntax_index, c);
      v.head[i] = cell_iget(pro_key::head, c);
    }
    // The last word's own value serves as the total, so break values 2, 4, 8 become 250, 500, 1000
    // per mille. This needs the rows filled first, hence the second loop.
    m_total_break = n > 0 ? v.brk[n - 1] : 0;
    m_total_syntax = n > 0 ? v.syn[n - 1] : 0;
    for (int i = 0; i < n; ++i) {
      v.brk_n[i] = per_mille(v.brk[i], m_total_break);
      v.syn_n[i] = per_mille(v.syn[i], m_total_syntax);
    }
    v.previous_punctuation.reserve(static_cast<size_t>(n));
    v.words_since_punctuation.reserve(static_cast<size_t>(n));
    v.next_punctuation.reserve(static_cast<size_t>(n));
    v.words_to_punctuation.reserve(static_cast<size_t>(n));
    // Punctuation around each word, from the word root's links.
    int previous = PRO_OUTSIDE;
    int since = 0;
    for (int i = 0; i < n; ++i) {
      // Links between two word positions are the marks between those words. With several marks the
      // last one before the word wins here, while the backward loop below takes the first one
      // after it.
      for (int p = i > 0 ? m_seq.position[i - 1] + 1 : 0; p < m_seq.position[i]; ++p) {
        previous = pro_first_class(pro_cell(m_seq.links[p]));
        since = 0;
      }
      v.previous_punctuation.push_back(previous);
      v.words_since_punctuation.push_back(++since);
    }
    int next = PRO_OUTSIDE;
    int to = INT_MAX;
    for (int i = n - 1; i >= 0; --i) {
      const int end = i + 1 < n ? m_seq.position[i + 1] : static_cast<int>(m_seq.links.size());
      if (m_seq.position[i] + 1 < end) {
        next = pro_first_class(pro_cell(m_seq.links[m_seq.position[i] + 1]));
        to = 0;
      } else if (i + 1 < n && to != INT_MAX) {
        // Counts only once a mark has been met further on, so INT_MAX is never incremented.
        ++to;
      }
      v.next_punctuation.push_back(next);
      v.words_to_punctuation.push_back(to);
    }
    std::vector<int>& np = v.next_punctuation;
    std::vector<int>& wp = v.words_to_punctuation;
    // The loop ran from the last word to the first, so both lists are turned round to be indexed
    // by word.
    std::reverse(np.begin(), np.end());
    std::reverse(wp.begin(), wp.end());
    // Comes last because it reads the class row filled above.
    m_sentence = sentence_type();
  }

  // The last mark of the utterance decides alone, by its first character; earlier marks are not
  // looked at. Without any mark the answer is STATEMENT. word() tests only for YES_NO_QUESTION, so
  // the other types all leave the final boundary to boundary_tree.
  int sentence_type() const {
    for (size_t p = m_seq.links.size(); p-- > 0;) {
      if (m_seq.is_word(p)) continue;
      const char* text = cell_pget(pro_key::text, pro_cell(m_seq.links[p]));
      if (text == nullptr) return STATEMENT;
      if (text[0] == '!') return EXCLAMATION;
      if (text[0] != '?') return STATEMENT;
      for (int i = 0; i < count(); ++i) {
        const int c = m_values.ahead_class[i];
        if (c == 27 || c == 28 || c == 29) return WH_QUESTION;
      }
      return YES_NO_QUESTION;
    }
    return STATEMENT;
  }

  // The class window of word i: the words behind it show their behind
  // class, the word and those after it their ahead class.
  const int* class_window(int i) {
    // Both copies go into the one buffer m_T, so the returned pointer holds for word i only until
    // the next call. Index 0 is the word itself, negative indexes are the words behind it.
    std::copy_n(m_values.behind_class.at(i) - PRO_WORD_SLOTS_BEFORE, PRO_WORD_SLOTS_BEFORE, m_T);
    std::copy_n(m_values.ahead_class.at(i), PRO_WORD_SLOTS_AFTER + 1, m_T + PRO_WORD_SLOTS_BEFORE);
    return m_T + PRO_WORD_SLOTS_BEFORE;
  }

  // Settles the break, its boundary and its pause before going through the syllables, because each
  // answer is an input of the next. The break takes effect only after the last syllable, so all
  // the accents of the word are still judged with the counts and last boundary of the phrase it
  // belongs to.
  void word(int i) {
    const WordValues& v = m_values;
    const int* T = class_window(i);
    const int* B = v.brk.at(i);
    const int* Bn = v.brk_n.at(i);
    const int* S = v.syn.at(i);
    const int* Sn = v.syn_n.at(i);
    const int* H = v.head.at(i);
    cell* wc = pro_cell(m_seq.words[i]);
    node* k = m_seq.constituent[i];
    const int form = k != nullptr ? cell_iget(pro_key::form, pro_cell(k)) : PRO_FORM_OTHER;
    const int break_type = cell_iget(pro_key::break_type, wc);
    const std::span<node* const> own = m_seq.syllables_of(i);
    const int syllables = static_cast<int>(own.size());
    const int next_punctuation = v.next_punctuation[i];
    const int to_punctuation = v.words_to_punctuation[i];
    // Counted before the break is asked for, so the first word of a phrase is seen as 1 and its
    // own syllables are included.
    ++m_words_since_break;
    m_syllables_since_break_word += syllables;

    const bool last = i == count() - 1;
    bool breaks = last;
    // The last word breaks without asking the tree. A word with a mark directly after it for which
    // before_hyphen holds does not break, also without asking.
    if (!last && !(to_punctuation == 0 && m_seq.before_hyphen(i))) {
      breaks = break_tree(T, B, Bn, S, Sn, H, form, m_words_since_break, m_syllables_since_break_word,
                          next_punctuation, to_punctuation) == PRO_YES;
    }
    int boundary = 0;
    int pause = 0;
    if (breaks) {
      // A final yes/no question takes its rise directly; its pause still comes from pause_tree,
      // which is given that boundary.
      boundary = last && m_sentence == YES_NO_QUESTION
                     ? QUESTION_RISE
                     : boundary_tree(T, B, Bn, S, Sn, H, form, m_last_boundary, m_words_since_break, syllables,
                                     m_syllables_since_break_word, next_punctuation, to_punctuation);
      // At the end of the utterance the fixed pause is added on top: a tree value of 120 gives 620
      // ms.
      pause = pause_tree(T, Bn, S, Sn, m_last_boundary, next_punctuation, to_punctuation, boundary) +
              (last ? PRO_FINAL_PAUSE_MS : 0);
    }

    for (int r = 0; r < syllables; ++r) {
      // Runs through the syllables of the whole utterance and must stay in step with own[r], since
      // the stress, accent and boundary arrays are indexed by it.
      const int s = m_syllable++;
      const int* L = m_stress.at(s);
      cell* sc = pro_cell(own[r]);
      ++m_syllables_since_break;
      ++m_syllables_since_accent;
      // Position of the syllable in its word, rounded down: three syllables give 0, 33 and 66, and
      // 100 is never reached.
      const int percent = 100 * r / syllables;
      const int parity = r % 2;
      int accent = 0;
      // The distance to the last accent already includes this syllable, so the one right after an
      // accented syllable passes 1. The type tree below needs the same distance and the previous
      // accent, which is why both are replaced only after it has answered.
      if (accent_tree(m_total_break, T, B, Bn, Sn, H, form, syllables, v.previous_punctuation[i],
                      v.words_since_punctuation[i], next_punctuation, to_punctuation, L, m_last_accent,
                      m_syllables_since_accent, m_syllables_since_break, percent) == PRO_YES) {
        accent = accent_type_tree(T, B, Bn, Sn, H, break_type, m_last_boundary, m_words_since_break,
                                  next_punctuation, to_punctuation, L, m_last_accent, m_syllables_since_accent,
                                  m_syllables_since_break, percent);
        cell_iset(pro_key::accent, accent, sc);
        m_accent[s] = accent;
        m_last_accent = accent;
        m_syllables_since_accent = 0;
      }
      // Syllables before the last get a strength only; the last one gets strength and lengthening
      // from a tree of its own. Both trees take the accent just chosen, or 0.
      if (r + 1 < syllables) {
        cell_fset(pro_key::strength,
                  strength_tree(m_total_break, m_total_syntax, T, B, Bn, S, Sn, H, form, syllables, L, percent,
                                parity, accent),
                  sc);
        continue;
      }
      const ProFinalSyllable f = final_syllable_tree(m_total_break, T, B, Bn, S, Sn, H, form, next_punctuation,
                                                     to_punctuation, L, parity, accent);
      cell_fset(pro_key::strength, f.strength, sc);
      cell_fset(pro_key::lengthen, f.lengthen, sc);
      if (breaks) close_phrase(s, boundary, pause);
    }
  }

  // A break after the syllable: its boundary, the pause after its last
  // phoneme, and the counters of the next phrase.
  void close_phrase(int s, int boundary, int pause) {
    node* syllable = m_seq.syllables[s];
    cell_iset(pro_key::boundary, boundary, pro_cell(syllable));
    m_boundary[s] = boundary;
    node* last_phone = pause > 0 && boundary != 0 ? pro_last_link_to(syllable, m_phonemes) : nullptr;
    if (last_phone != nullptr) {
      if (xlink* at = root_link_to(last_phone)) {
        m_phonemes->root->current_link = at;
        // Boundaries 2 to 4 get "#", while 1, 5 and 6 get "^". If a pause already follows the
        // phoneme, it keeps its label and takes the predicted duration.
        insert_pause(m_phonemes, m_pool, boundary >= 2 && boundary <= 4 ? "#" : "^", pause, PRO_FORWARD, false);
      }
    }
    m_words_since_break = 0;
    m_syllables_since_break_word = 0;
    m_syllables_since_break = 0;
    m_last_boundary = boundary;
  }

  // The root's link to a phone. Phrases close in the order of the
  // utterance, so the search goes on after the previous phrase's link (the
  // pauses go in after it) and starts over only for a phone not after it.
  xlink* root_link_to(const node* phone) {
    node* root = m_phonemes->root;
    // Starting from the sentinel makes the first search begin at the root's first link.
    if (m_phone_link == nullptr) m_phone_link = root->links;
    for (xlink* l = m_phone_link->next; l != root->links; l = l->next) {
      if (l->target == phone) return m_phone_link = l;
    }
    // Also catches a phone at the remembered link itself, which the loop above steps over. When
    // nothing is found the remembered place stays.
    xlink* found = xlink_find(root, phone);
    if (found != nullptr) m_phone_link = found;
    return found;
  }

  // Held by reference, so the sequence must outlive the walk.
  const ProWordSequence& m_seq;
  stream* m_phonemes;
  ProsodyCellPool* m_pool;
  WordValues m_values;
  WindowRow m_stress;  // each syllable's "lex_stress"
  std::vector<int> m_accent;    // each syllable's "accent" as written, PRO_UNMARKED for none
  std::vector<int> m_boundary;  // each syllable's "boundary" as written, PRO_UNMARKED for none
  int m_T[WORD_SLOTS] = {};
  xlink* m_phone_link = nullptr;  // where root_link_to found the last phone
  int m_total_break = 0;
  int m_total_syntax = 0;
  int m_sentence = STATEMENT;
  int m_syllable = 0;
  int m_words_since_break = 0;
  // Grows by a whole word at once, for the break question; m_syllables_since_break grows one by
  // one, for the accents. In a phrase starting with a three-syllable word this one is 3 while the
  // other runs 1, 2, 3.
  int m_syllables_since_break_word = 0;
  int m_syllables_since_break = 0;
  int m_syllables_since_accent = 0;
  // PRO_OUTSIDE here and below tells the trees that no break or accent has come yet.
  int m_last_boundary = PRO_OUTSIDE;
  int m_last_accent = PRO_OUTSIDE;
};

}  // namespace

int insert_pause(stream* phonemes, ProsodyCellPool* pool, const char* label, int ms, int direction,
                 bool keep_existing) {
  if (phonemes == nullptr || phonemes->root == nullptr || pool == nullptr) return 0;
  node* root = phonemes->root;
  xlink* cursor = root->current_link;
  xlink* found = nullptr;
  for (xlink* l = direction == PRO_BACKWARD ? cursor->prev : cursor->next; l != root->links;
       l = direction == PRO_BACKWARD ? l->prev : l->next) {
    // The root also links to nodes that are not its phonemes; these are passed over.
    if (node_is_child(root, l->target)) {
      found = l;
      break;
    }
  }
  if (found != nullptr && is_pause(found->target)) {
    if (!keep_existing) cell_fset(pro_key::duration, ms, pro_cell(found->target));
    return 1;
  }
  node* pause = pool->new_node(phonemes, root);
  if (pause == nullptr) return 0;
  cell_pset(pro_key::label, label, pro_cell(pause));
  cell_fset(pro_key::duration, ms, pro_cell(pause));
  // The place of the new link in the root's list: before or after an
  // anchor link (the sentinel's neighbours are the two ends).
  xlink* anchor = root->links->prev;
  int side = 1;
  // With phonemes a and b, a forward search from the head gives "# a b", a forward one from a
  // gives "a # b", and a backward one from the head gives "a b #". If no case applies, the pause
  // goes after the last link.
  if (direction != PRO_BACKWARD && cursor == root->links && found != nullptr) {
    anchor = found;
    side = 0;
  } else if (direction != PRO_BACKWARD && cursor != root->links) {
    anchor = cursor;
  } else if (direction == PRO_BACKWARD && found != nullptr) {
    anchor = found;
  }
  if (!pro_link_beside(root, pause, anchor, side)) {
    // The node was made with root as parent but root holds no link to it, so the parent is cleared
    // before freeing.
    pause->parent = nullptr;
    node_free(pause);  // a pool cell stays with the pool; an own cell goes with the node
    return 0;
  }
  return 1;
}

void predict_prosody(SycProcess* /*engine*/, stream* syntax, stream* /*punctuation*/, stream* words,
                     stream* syllables, stream* phonemes, ProsodyCellPool* pool) {
  // The pool is not required here: without it insert_pause returns 0 and the walk goes on, leaving
  // the phonemes as they are.
  if (syntax == nullptr || words == nullptr || syllables == nullptr || phonemes == nullptr) return;
  predict_prosody(pro_word_sequence(words, syntax, syllables), words, syllables, phonemes, pool);
}

void predict_prosody(const ProWordSequence& seq, stream* words, stream* syllables, stream* phonemes,
                     ProsodyCellPool* pool) {
  // The strengths are handed on to the accent adjustment, which also needs the finished marks of
  // the walk, so it comes last.
  const std::vector<int> strengths = set_word_strengths(seq, words, syllables);
  Walk walk(seq, phonemes, pool);
  walk.run();
  adjust_accents(seq, walk.marks(strengths));
}
