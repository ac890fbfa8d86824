// The build steps of the German morphology on MorData.
#include <cstring>

#include "global/syc/sykimpl.h"
#include "zadedarar/morph/mor_build.h"
#include "zadedarar/morph/mor_tree_internal.h"

namespace {

// Empties a table before it is filled: -1 stands for no transition, because 0 is itself a valid
// state, and no state is final.
void clear_twol(MorTwolTable& table) {
  for (auto& row : table.next) {
    for (int16_t& next : row) next = -1;
  }
  for (int16_t& f : table.final) f = 0;
}

// The one character of a pair string, 0 when empty; -1 when longer.
int pair_char(const char* text) {
  // The cast keeps characters above 127 positive, so they can index the pair lists and are not
  // taken for the -1 of a string that is too long.
  if (text[0] == '\0') return 0;
  return text[1] == '\0' ? static_cast<uint8_t>(text[0]) : -1;
}

// Adds one lexical partner to the list of a surface character. A full list reports the pair and
// drops it; the pairs already there stay.
void append_pair(SycProcess* engine, MorPairList& list, int surface, uint8_t lexical, int category) {
  if (list.count >= MOR_PAIRS) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many pairs with surface character '%c'\n", surface);
    return;
  }
  list.pairs[list.count++] = MorPair{lexical, static_cast<int16_t>(category), 1};
}

// The graphemic pair table from the graphemic lexicon entries.
void build_pairs(SycProcess* engine, MorData& data) {
  for (MorPairList& list : data.pairs) list.count = 0;
  // Category of the '.'/'.' entry, which stands for every character paired with itself; -1 while
  // none is found, and a later such entry replaces an earlier one.
  int default_category = -1;
  for (int i = 0; i < data.entry_count && i < MOR_ENTRIES; ++i) {
    const MorLexEntry& entry = data.entries[i];
    if (entry.category > MOR_TWOL_CATEGORIES - 1) {
      SycMsg(engine, SYC_LVL_FATALE, "*** too many gtwol character pairs (category %d)\n", entry.category);
      continue;
    }
    const char* lexical = mor_string(data, entry.key);
    const char* surface = mor_string(data, entry.second);
    const int lex = pair_char(lexical);
    const int surf = pair_char(surface);
    if (lex < 0 || surf < 0) {
      SycMsg(engine, SYC_LVL_FATALE, "*** lex or surf symbol too long in gtwol pair '%s'/'%s', category %d\n", lexical,
             surface, entry.category);
      continue;
    }
    // An empty surface side files the pair under index 0. An entry with both sides empty, like
    // entry 0 from mor_init_lex_and_sym, makes no pair.
    if (lex != 0 || surf != 0) append_pair(engine, data.pairs[surf], surf, static_cast<uint8_t>(lex), entry.category);
    if (lex == '.' && surf == '.') default_category = entry.category;
  }
  if (default_category < 0) return;
  // Only characters without a pair of their own get the default: if no entry has surface 'b', its
  // list becomes the single pair 'b'/'b' with default_category. Index 0 is left out because it
  // holds the pairs with an empty surface.
  for (int c = 1; c < 256; ++c) {
    if (data.pairs[c].count == 0) append_pair(engine, data.pairs[c], c, static_cast<uint8_t>(c), default_category);
  }
}

// The automaton compiled into a two-level table.
void compile_twol(SycProcess* engine, MorData& data, MorTwolTable& table) {
  clear_twol(table);
  // Reads whatever automaton data.nfa holds at the call, so the rules of this table must be there
  // before and the next grammar may replace them only afterwards.
  const MorNfa& nfa = data.nfa;
  for (int i = 0; i < nfa.transition_count && i < MOR_TRANSITIONS; ++i) {
    const MorTransition& t = nfa.transitions[i];
    if (t.from > MOR_TWOL_STATES - 1 || t.to >= MOR_TWOL_STATES) {
      SycMsg(engine, SYC_LVL_FATALE, "*** too many states in two-level rules\n");
      continue;
    }
    if (t.symbol > MOR_TWOL_CATEGORIES - 1) {
      SycMsg(engine, SYC_LVL_FATALE, "*** too many twol character pairs (category %d)\n", t.symbol);
      continue;
    }
    if (t.from < 0 || t.symbol < 0 || t.to < 0) continue;
    // The table has room for one target per state and category, so a second transition is reported
    // and then overwrites the first.
    if (table.next[t.from][t.symbol] != -1) {
      SycMsg(engine, SYC_LVL_FATALE, "*** two-level dfa transition %d/%d redefined\n", t.from, t.symbol);
    }
    table.next[t.from][t.symbol] = t.to;
  }
  for (int s = 0; s < MOR_TWOL_STATES && s < nfa.state_count; ++s) {
    if (nfa.accepting[s] != -1) table.final[s] = 1;
  }
}

// Collects the transitions that consume no letters: each entry with an empty key, chained from
// node 0, is combined with each transition on its category. Needs the lexicon and the word
// grammar's automaton in place.
void build_empty(SycProcess* engine, MorData& data) {
  for (int16_t& f : data.first_empty) f = -1;
  data.empty_count = 0;
  const MorNfa& nfa = data.nfa;
  for (int e = data.nodes[0].entry; e >= 0 && e < data.entry_count; e = data.entries[e].next) {
    const MorLexEntry& entry = data.entries[e];
    if (entry.category < 0 || entry.category >= MOR_SYMBOLS) continue;
    for (int t = nfa.first[entry.category]; t >= 0 && t < nfa.transition_count; t = nfa.transitions[t].next) {
      const MorTransition& tr = nfa.transitions[t];
      if (data.empty_count >= MOR_EMPTY) {
        SycMsg(engine, SYC_LVL_FATALE, "*** too many empty transitions\n");
        continue;
      }
      // The sum is formed as int and forced into int16_t range: 20000 + 20000 is stored as 32767,
      // and -3 + 1 is reported and stored as 1.
      int quality = entry.quality + tr.quality;
      if (quality < 0) {
        SycMsg(engine, SYC_LVL_FATALE, "*** empty transition %d  %s  %d has quality < 0", tr.from,
               mor_symbol_name(data, entry.category), tr.to);
        quality = 1;
      }
      if (quality > 32767) quality = 32767;
      MorEmptyTransition& empty = data.empty[data.empty_count];
      empty.from = tr.from;
      empty.to = tr.to;
      empty.quality = static_cast<int16_t>(quality);
      empty.entry = e;
      empty.type = entry.type;
      // Linked in at the head of the list of its source state, so the transition added last is
      // found first.
      empty.next = data.first_empty[tr.from];
      data.first_empty[tr.from] = static_cast<int16_t>(data.empty_count);
      ++data.empty_count;
    }
  }
}

// A pair of states is final only when the automaton in data.nfa accepts in q and the gtwol table
// is final in t. States from state_count up get 0, so the whole table is defined.
void build_final(MorData& data) {
  for (int q = 0; q < MOR_STATES; ++q) {
    const bool accepting = q < data.nfa.state_count && data.nfa.accepting[q] != -1;
    for (int t = 0; t < MOR_TWOL_STATES; ++t) data.final_table[q][t] = accepting && data.gtwol.final[t] != 0 ? 1 : 0;
  }
}

}  // namespace

void mor_data_clear(MorData& data) {
  // Zeroing alone is not enough: 0 is a valid index in the lists below, and an accepting value of
  // 0 would count as accepting, so these fields are set to -1 afterwards.
  std::memset(&data, 0, sizeof data);
  for (auto& f : data.first_node) f = 0;
  data.nfa.state_count = 1;
  for (int16_t& a : data.nfa.accepting) a = -1;
  for (int16_t& f : data.nfa.first) f = -1;
  for (int16_t& f : data.first_empty) f = -1;
  clear_twol(data.gtwol);
  for (MorTwolTable& set : data.ptwol) clear_twol(set);
}

void mor_init_lex_and_sym(SycProcess* engine, MorData& data) {
  std::memset(data.symbols, 0, sizeof data.symbols);
  data.symbol_count = 0;
  // Entered while the symbol table is still empty; the category 0 given to the star entry below
  // relies on "*" being the first symbol.
  mor_symbol_index(engine, data, "*");
  data.string_end = 0;
  data.entry_count = 0;
  mor_tree::init(engine, data);
  mor_store_string(engine, data, "???");
  // Entry 0 has an empty key and hangs on node 0, so build_empty meets it when it follows that
  // node's chain.
  MorLexEntry& star = data.entries[0];
  star.type = MOR_TYPE_PHONETIC;
  star.category = 0;
  star.key = mor_store_string(engine, data, "");
  star.second = mor_store_string(engine, data, "");
  star.quality = 0;
  star.next = -1;
  data.nodes[0].entry = 0;
  data.entry_count = 1;
}

// Uses the graphemic entries and the automaton of the graphemic rules together, so both must be
// loaded when this runs.
void mor_init_gtwol(SycProcess* engine, MorData& data) {
  build_pairs(engine, data);
  compile_twol(engine, data, data.gtwol);
}

void mor_init_ptwol(MorData& data) { data.ptwol_count = 0; }

// Sets must be added in order from 0, after mor_init_ptwol. With ptwol_count 0, set 1 is reported
// and not compiled; after set 0 the count is 1 and set 1 is accepted.
void mor_add_ptwol(SycProcess* engine, MorData& data, int set) {
  if (set != data.ptwol_count) {
    SycMsg(engine, SYC_LVL_FATALE, "*** wrong number of ptwol rule set: %d instead of %d\n", set, data.ptwol_count);
  }
  if (set >= MOR_PTWOL_SETS) {
    SycMsg(engine, SYC_LVL_FATALE, "*** too many ptwol rule sets: %d\n", set + 1);
    return;
  }
  if (set != data.ptwol_count) return;
  compile_twol(engine, data, data.ptwol[set]);
  data.ptwol_count = set + 1;
}

// Comes last: build_final needs the gtwol table already compiled, and both steps need data.nfa to
// hold the word grammar by now.
void mor_final_prep(SycProcess* engine, MorData& data) {
  build_empty(engine, data);
  build_final(data);
}

// False means only that the operation is unknown. A step that runs into a limit reports it through
// SycMsg and still returns true.
bool mor_run_operation(SycProcess* engine, MorData& data, int32_t operation) {
  switch (operation) {
    case MOR_OP_INIT_LEX_AND_SYM:
      mor_init_lex_and_sym(engine, data);
      return true;
    case MOR_OP_INIT_GTWOL:
      mor_init_gtwol(engine, data);
      return true;
    case MOR_OP_INIT_PTWOL:
      mor_init_ptwol(data);
      return true;
    case MOR_OP_ADD_PTWOL0:
      mor_add_ptwol(engine, data, 0);
      return true;
    case MOR_OP_ADD_PTWOL1:
      mor_add_ptwol(engine, data, 1);
      return true;
    case MOR_OP_FINAL_PREP:
      mor_final_prep(engine, data);
      return true;
    default:
      return false;
  }
}
