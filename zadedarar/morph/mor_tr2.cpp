// The two-level word analysis: the chart passes over the character tree,
// the choice of a solution and the phonetic rule sets.
#include "zadedarar/morph/mor_tr2.h"

#include <cstdarg>
#include <cstring>

#include "base/bounded.h"
#include "global/syc/sykimpl.h"
#include "zadedarar/morph/mor_build.h"

namespace {

// Fills a chart in MorWork from left to right: each morph found in the character tree leads from
// an op field at its start to a new or cheaper one at its end. mor_parse_word runs up to three
// Chart passes, each on an emptied chart and only when the one before found nothing, and returns
// op field indexes. mor_analyse_word follows the back links from the chosen index, joins the
// phonetic forms and sends the string through mor_apply_ptwol, one rule set after the other. The
// indexes point into the shared MorWork, so they hold only until the next word is parsed.
constexpr const char* kSource = "zadedarar/morph/mor_tr2";

// Reports a level-5 message after the origin line of the analysing task.
void report(const MorAnalysis& a, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void report(const MorAnalysis& a, int line, const char* format, ...) {
  if (a.task == nullptr) return;
  char text[SYC_MSG_BUFFER_SIZE];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  SycMsgWhere(a.task, kSource, line);
  // The finished text goes through "%s" because a word quoted in it may contain a percent sign.
  SycMsg(a.task->engine, SYC_LVL_FATALE, "%s", text);
}

// Costs are summed in int but stored in 16 bits. Holding them at the limits keeps a large sum from
// wrapping round and looking cheap: 32770 is stored as 32767, not as -32766.
int16_t clamp_quality(int quality) {
  if (quality > 32767) return 32767;
  if (quality < -32768) return -32768;
  return static_cast<int16_t>(quality);
}

// One word's chart passes.
class Chart {
 public:
  Chart(const MorAnalysis& a, int length) : m_a(a), m_d(*a.data), m_w(*a.work), m_n(length) {}

  // Runs pass p; true when it found a solution.
  bool Pass(int pass) {
    Reset(pass);
    // The empty transitions out of the start state come first, so that morphs at position 0 can
    // also begin from the states behind them.
    CloseEmpty(0, 0, 0);
    // Pass 1 looks for the word as one single morph: it starts only at position 0, and the limit
    // set by Reset rejects morphs that end earlier. The other passes start wherever a morph has
    // ended.
    const int last_start = pass == 1 ? 0 : m_n - 1;
    // The order matters: a morph ends strictly after its start, so when position i is scanned, its
    // op fields and its list of starts no longer change.
    for (int i = 0; i <= last_start; ++i) {
      for (int k = 0; k < m_w.start_count[i]; ++k) {
        m_w.start_position = i;
        m_w.start_state = m_w.starts[i][k];
        ScanMorph(i, m_w.start_state, 0, 0, 0);
      }
    }
    return CollectSolutions();
  }

 private:
  // Walks one hash chain of the position. With 50 two-level states, automaton state 3 and
  // two-level state 7 make key 157, which falls into bucket 157 & 63 = 29. The mask needs
  // MOR_BUCKETS to be a power of two.
  int Find(int position, int key) const {
    int steps = 0;
    for (int i = m_w.heads[position][key & (MOR_BUCKETS - 1)]; i >= 0 && steps < m_w.field_count; ++steps) {
      if (m_w.fields[i].key == key) return i;
      i = m_w.fields[i].chain;
    }
    return -1;
  }

  // Puts a new op field at the head of its chain without looking for an equal key, so the caller
  // must know that the key is missing. A full table gives -1 and leaves the chart unchanged.
  int Create(int position, int key, int back, int32_t entry, int quality) {
    if (m_w.field_count >= MOR_OP_FIELDS) {
      report(m_a, __LINE__, "*** too many op fields (%d) needed in parsing\n", m_w.field_count + 1);
      return -1;
    }
    const int index = m_w.field_count++;
    MorOpField& f = m_w.fields[index];
    f.key = key;
    f.entry = entry;
    f.quality = clamp_quality(quality);
    f.back = static_cast<int16_t>(back);
    f.solution = -1;
    int16_t& head = m_w.heads[position][key & (MOR_BUCKETS - 1)];
    f.chain = head;
    head = static_cast<int16_t>(index);
    return index;
  }

  // Reaches (position, key) from op field back with a quality: created when
  // missing, changed when strictly cheaper. True after either.
  bool Reach(int position, int key, int back, int32_t entry, int quality) {
    const int existing = Find(position, key);
    if (existing < 0) return Create(position, key, back, entry, quality) >= 0;
    MorOpField& f = m_w.fields[existing];
    // The sum is clamped before the comparison because the stored cost was. Otherwise -40000 would
    // count as cheaper than a stored -32768 every time, and CloseEmpty could recurse without end.
    // At equal cost the path found first stays.
    if (clamp_quality(quality) >= f.quality) return false;
    // The op field is changed in place, so its index stays valid for fields that link back to it.
    // The callers then follow the empty transitions again to carry the lower cost on.
    f.back = static_cast<int16_t>(back);
    f.entry = entry;
    f.quality = clamp_quality(quality);
    return true;
  }

  void Reset(int pass) {
    m_w.pass = pass;
    for (int p = 0; p <= m_n; ++p) {
      for (int16_t& h : m_w.heads[p]) h = -1;
      m_w.start_count[p] = 0;
    }
    m_w.field_count = 0;
    m_w.solutions = -1;
    // This must be the first op field created: index 0 is the start of the word, with both states
    // 0, no entry and no predecessor, and join_forms stops when it arrives there.
    Create(0, 0, -1, -1, 0);
    m_w.starts[0][0] = 0;
    m_w.start_count[0] = 1;
    m_w.limit = pass == 1 ? m_n : 0;
  }

  // Follows the empty transitions out of one automaton state and recurses from each state that
  // became new or cheaper. Position and two-level state stay the same, as no character is
  // consumed. A cycle whose cost is zero or more ends because Reach accepts only a strictly lower
  // quality.
  void CloseEmpty(int position, int state, int twol) {
    if (state < 0 || state >= MOR_STATES) return;
    int steps = 0;
    for (int e = m_d.first_empty[state]; e >= 0 && e < m_d.empty_count && e < MOR_EMPTY && steps < MOR_EMPTY;
         e = m_d.empty[e].next, ++steps) {
      const MorEmptyTransition& empty = m_d.empty[e];
      // The type is the first pass in which a transition is open: type 2 is skipped in pass 1 and
      // used in passes 2 and 3. ApplyMorphs filters the lexicon entries in the same way.
      if (empty.type > m_w.pass || empty.to < 0 || empty.to >= MOR_STATES) continue;
      const int from = Find(position, state * MOR_TWOL_STATES + twol);
      if (from < 0) return;
      const int quality = m_w.fields[from].quality + empty.quality;
      if (Reach(position, empty.to * MOR_TWOL_STATES + twol, from, empty.entry, quality)) {
        CloseEmpty(position, empty.to, twol);
      }
    }
  }

  // Tries each entry of a chain against the transitions of its category, extending the op fields
  // at the start position that carry the start's two-level state. The new cost adds the path so
  // far, the entry, the transition and the character pairs: 10 + 3 + 2 + 1 gives 16. True when at
  // least one op field was created or made cheaper.
  bool ApplyMorphs(int end, int entries, int end_state, int cost) {
    bool reached = false;
    const int start = m_w.start_position;
    const int start_state = m_w.start_state;
    int steps = 0;
    for (int e = entries; e >= 0 && steps < MOR_ENTRIES; ++steps) {
      const MorLexEntry* entry = mor_entry(m_d, e);
      if (entry == nullptr) break;
      const int category = entry->category;
      if (entry->type <= m_w.pass && category >= 0 && category < MOR_SYMBOLS) {
        int guard = 0;
        for (int t = m_d.nfa.first[category];
             t >= 0 && t < m_d.nfa.transition_count && t < MOR_TRANSITIONS && guard < MOR_TRANSITIONS;
             t = m_d.nfa.transitions[t].next, ++guard) {
          const MorTransition& tr = m_d.nfa.transitions[t];
          if (tr.from < 0 || tr.from >= MOR_STATES || tr.to < 0 || tr.to >= MOR_STATES) continue;
          const int from = Find(start, tr.from * MOR_TWOL_STATES + start_state);
          if (from < 0) continue;
          const int quality = m_w.fields[from].quality + entry->quality + tr.quality + cost;
          if (Reach(end, tr.to * MOR_TWOL_STATES + end_state, from, e, quality)) {
            CloseEmpty(end, tr.to, end_state);
            reached = true;
          }
        }
      }
      e = entry->next;
    }
    return reached;
  }

  // Each state is listed once per position, since a second scan from it would find the same
  // morphs. A state beyond MOR_STARTS is not listed.
  void AddStart(int position, int state) {
    int16_t& count = m_w.start_count[position];
    for (int k = 0; k < count; ++k) {
      if (m_w.starts[position][k] == state) return;
    }
    if (count < MOR_STARTS) m_w.starts[position][count++] = static_cast<int16_t>(state);
  }

  // Spells a morph on by one character pair. List 0 holds the pairs without a surface character,
  // so the position stays; the list of the current character moves it on by one. The zero behind
  // the word ends the second sweep. A branch stops when the tree or the two-level table has no way
  // on.
  void ScanMorph(int position, int twol, int node, int chunk_position, int cost) {
    const uint8_t ch = m_w.word[position];
    ScanSweep(m_d.pairs[0], position, twol, node, chunk_position, cost);
    if (ch != 0) ScanSweep(m_d.pairs[ch], position + 1, twol, node, chunk_position, cost);
  }

  // The pairs of one list, each moving the surface to next_position.
  void ScanSweep(const MorPairList& list, int next_position, int twol, int node, int chunk_position, int cost) {
    const int count = list.count < MOR_PAIRS ? list.count : MOR_PAIRS;
    for (int i = 0; i < count; ++i) {
      const MorPair& pair = list.pairs[i];
      if (pair.category < 0 || pair.category >= MOR_TWOL_CATEGORIES || twol < 0 || twol >= MOR_TWOL_STATES) continue;
      const int next_twol = m_d.gtwol.next[twol][pair.category];
      if (next_twol < 0 || next_twol >= MOR_TWOL_STATES) continue;
      const int next_cost = cost + pair.cost;
      int n = node;
      int p = chunk_position;
      // The step works on the copies n and p, so that each pair of the list sets out from the same
      // place in the tree.
      const int entries = mor_tree_step(m_d, pair.lexical, &n, &p);
      // A morph ends here only if it has left the root, has an entry, has consumed a surface
      // character and reaches the limit. For a word of 5 characters, pass 1 refuses an end at 3
      // because the limit is 5.
      if (n > 0 && entries >= 0 && next_position > m_w.start_position && next_position >= m_w.limit &&
          ApplyMorphs(next_position, entries, next_twol, next_cost)) {
        AddStart(next_position, next_twol);
      }
      // The scan goes on even where a morph has just ended, because a longer one may run through
      // the same node.
      if (n >= 0) ScanMorph(next_position, next_twol, n, p, next_cost);
    }
  }

  // Puts each op field at the end of the word whose pair of states is final at the front of the
  // solution list. The key is taken apart again: 157 gives 157 / 50 = 3 and 157 % 50 = 7.
  bool CollectSolutions() {
    for (int b = 0; b < MOR_BUCKETS; ++b) {
      int steps = 0;
      for (int i = m_w.heads[m_n][b]; i >= 0 && steps < m_w.field_count; i = m_w.fields[i].chain, ++steps) {
        const int key = m_w.fields[i].key;
        const int state = key / MOR_TWOL_STATES;
        const int twol = key % MOR_TWOL_STATES;
        if (state < MOR_STATES && m_d.final_table[state][twol] == 1) {
          m_w.fields[i].solution = m_w.solutions;
          m_w.solutions = static_cast<int16_t>(i);
        }
      }
    }
    return m_w.solutions >= 0;
  }

  const MorAnalysis& m_a;
  const MorData& m_d;
  MorWork& m_w;
  int m_n;
};

int accepting_category(const MorData& d, const MorOpField& f) {
  const int state = f.key / MOR_TWOL_STATES;
  return state >= 0 && state < MOR_STATES ? d.nfa.accepting[state] : -1;
}

// Joins the phonetic forms on the path to op field `last` into out
// (capacity MOR_MAX_PHON + 1); the number of forms joined.
int join_forms(const MorAnalysis& a, int last, char* out) {
  const MorWork& w = *a.work;
  int path[MOR_OP_FIELDS];
  int length = 0;
  // The back links run from the end of the word to its start, so the path is gathered first and
  // read in reverse below. Op field 0 is left out, as it carries no morph.
  for (int i = last; i > 0 && i < w.field_count && length < w.field_count; i = w.fields[i].back) path[length++] = i;
  out[0] = '\0';
  int joined = 0;
  bool cut = false;
  for (int k = length - 1; k >= 0; --k) {
    const MorLexEntry* entry = mor_entry(*a.data, w.fields[path[k]].entry);
    if (entry == nullptr) continue;
    const char* form = mor_string(*a.data, entry->second);
    // Empty forms are not counted, because mor_analyse_word skips the rule sets when exactly one
    // form was joined.
    if (form[0] == '\0') continue;
    ++joined;
    if (kvx::bounded_append(out, MOR_MAX_PHON + 1, form) > MOR_MAX_PHON) cut = true;
  }
  if (cut) report(a, __LINE__, "*** phoneme string too long; truncated\n");
  return joined;
}

}  // namespace

MorParse mor_parse_word(const MorAnalysis& a, const uint8_t* word, int preferred_symbol) {
  MorWork& w = *a.work;
  // Looking one byte past the limit tells a word of exactly MOR_MAX_WORD characters from a longer
  // one.
  int n = static_cast<int>(strnlen(reinterpret_cast<const char*>(word), MOR_MAX_WORD + 1));
  if (n > MOR_MAX_WORD) {
    report(a, __LINE__, "*** word too long; truncated\n");
    n = MOR_MAX_WORD;
  }
  std::memcpy(w.word, word, static_cast<size_t>(n));
  w.word[n] = 0;
  MorParse parse{-1, 0, -1, 0};
  Chart chart(a, n);
  // A pass discards the chart of the one before, so stopping at the first success also keeps the
  // op fields that the loop below reads.
  if (!chart.Pass(1) && !chart.Pass(2) && !chart.Pass(3)) {
    report(a, __LINE__, "*** word '%s' cannot be analyzed\n", reinterpret_cast<const char*>(w.word));
    return parse;
  }
  int steps = 0;
  for (int i = w.solutions; i >= 0 && steps < w.field_count; i = w.fields[i].solution, ++steps) {
    const MorOpField& f = w.fields[i];
    // The comparison is strict, so among equally cheap solutions the first in the list wins.
    if (parse.best < 0 || f.quality < parse.best_quality) {
      parse.best = i;
      parse.best_quality = f.quality;
    }
    if (preferred_symbol > 0 && accepting_category(*a.data, f) == preferred_symbol &&
        (parse.preferred < 0 || f.quality < parse.preferred_quality)) {
      parse.preferred = i;
      parse.preferred_quality = f.quality;
    }
  }
  return parse;
}

// Keeps the set of table states reached at each position, then walks back from a final state at
// the end to collect the output. It writes to the element areas and not to the op fields, so a
// parse survives the call. An unknown set or an empty input gives 0. input and out must be
// different buffers, as out is emptied before input is read.
int mor_apply_ptwol(const MorAnalysis& a, int set, const char* input, char* out, int out_size) {
  const MorData& d = *a.data;
  MorWork& w = *a.work;
  out[0] = '\0';
  if (set < 0 || set >= MOR_PTWOL_SETS) return 0;
  const MorTwolTable& table = d.ptwol[set];
  const int n = static_cast<int>(strnlen(input, MOR_MAX_PHON));
  if (n == 0) return 0;
  for (int p = 0; p <= n; ++p) w.element_count[p] = 0;
  w.elements[0][0] = MorStateElement{0, -1, -1};
  w.element_count[0] = 1;
  for (int p = 0; p < n;) {
    // A double quote two characters ahead makes three characters one unit: in xy"z the first step
    // leads from 0 to 3 and the second from 3 to 4.
    const int length = p + 2 < n && input[p + 2] == '"' ? 3 : 1;
    const int next = p + length;
    w.previous[next] = static_cast<int16_t>(p);
    int node = 0;
    int chunk_position = 0;
    int entries = -1;
    for (int k = 0; k < length && node >= 0; ++k) {
      entries = mor_tree_step(d, static_cast<uint8_t>(input[p + k]), &node, &chunk_position);
    }
    if (node < 0) entries = -1;
    int steps = 0;
    for (int e = entries; e >= 0 && steps < MOR_ENTRIES; ++steps) {
      const MorLexEntry* entry = mor_entry(d, e);
      if (entry == nullptr) break;
      if (entry->type == MOR_TYPE_PHONETIC && entry->category >= 0 && entry->category < MOR_TWOL_CATEGORIES) {
        for (int k = 0; k < w.element_count[p]; ++k) {
          const int state = w.elements[p][k].state;
          if (state < 0 || state >= MOR_TWOL_STATES) continue;
          const int next_state = table.next[state][entry->category];
          if (next_state < 0) continue;
          // One element per state is enough, since no costs are compared here; the first path to a
          // state is kept.
          bool present = false;
          for (int j = 0; j < w.element_count[next]; ++j) present = present || w.elements[next][j].state == next_state;
          if (present) continue;
          if (w.element_count[next] >= MOR_ELEMENTS) {
            report(a, __LINE__, "*** too many state elements in ptwol application\n");
            continue;
          }
          w.elements[next][w.element_count[next]++] =
              MorStateElement{static_cast<int16_t>(next_state), static_cast<int16_t>(k), e};
        }
      }
      e = entry->next;
    }
    p = next;
  }
  // The first final state in list order decides, and the function returns with it even if its
  // output was cut.
  for (int k = 0; k < w.element_count[n]; ++k) {
    const int state = w.elements[n][k].state;
    if (state < 0 || state >= MOR_TWOL_STATES || table.final[state] == 0) continue;
    int path[MOR_PHON_POSITIONS];
    int length = 0;
    // previous leads back over units of one or three characters, and the entries come out last
    // first.
    for (int pos = n, index = k; pos > 0 && index >= 0 && length < n; ++length) {
      path[length] = w.elements[pos][index].entry;
      index = w.elements[pos][index].from;
      pos = w.previous[pos];
    }
    bool cut = false;
    for (int i = length - 1; i >= 0; --i) {
      const MorLexEntry* entry = mor_entry(d, path[i]);
      if (entry != nullptr && kvx::bounded_append(out, static_cast<size_t>(out_size), mor_string(d, entry->second)) >=
                                  static_cast<size_t>(out_size)) {
        cut = true;
      }
    }
    if (cut) report(a, __LINE__, "*** phoneme string too long; truncated\n");
    return 1;
  }
  return 0;
}

void mor_analyse_word(const MorAnalysis& a, const char* word, char* result, const char* preference, int mode) {
  const MorData& d = *a.data;
  result[0] = '\0';
  const int preferred_symbol = preference[0] != '\0' ? mor_symbol_find(d, preference) : -1;
  const MorParse parse = mor_parse_word(a, reinterpret_cast<const uint8_t*>(word), preferred_symbol);
  if (parse.best < 0) return;
  int chosen = parse.best;
  int category = accepting_category(d, a.work->fields[chosen]);
  // A preferred solution may cost up to 5 more than the best: against a best of 20, 25 is taken
  // and 26 is not. When it is refused, mode 1 can still change the category, but the phonetic form
  // stays that of the best solution.
  if (preferred_symbol > 0 && parse.preferred >= 0 && parse.preferred_quality - parse.best_quality <= 5) {
    chosen = parse.preferred;
    category = preferred_symbol;
  } else if (mode == 1 && preferred_symbol > 0 && mor_symbol_name(d, category)[0] != '%') {
    category = preferred_symbol;
  }
  char phonemes[MOR_MAX_PHON + 1];
  const int joined = join_forms(a, chosen, phonemes);
  // A single form is used as it stands. With no form at all the string is empty, and the first
  // set, if there is one, reports no solution.
  if (joined != 1) {
    char rewritten[MOR_MAX_PHON + 1];
    const int sets = d.ptwol_count < MOR_PTWOL_SETS ? d.ptwol_count : MOR_PTWOL_SETS;
    for (int s = 0; s < sets; ++s) {
      if (mor_apply_ptwol(a, s, phonemes, rewritten, sizeof rewritten) == 0) {
        report(a, __LINE__, "*** no solution found for ptwol set %d on string '%s'\n", s, phonemes);
        // The result of the earlier sets is kept and the remaining sets are skipped.
        break;
      }
      // The output of one set is the input of the next, so the index order of the sets matters.
      std::memcpy(phonemes, rewritten, sizeof phonemes);
    }
  }
  kvx::bounded_copy(result, MOR_RESULT_SIZE, phonemes);
  if (category > 0) {
    kvx::bounded_append(result, MOR_RESULT_SIZE, " ");
    kvx::bounded_append(result, MOR_RESULT_SIZE, mor_symbol_name(d, category));
  }
}
