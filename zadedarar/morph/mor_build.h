// The compilers of the German morphology: the text files (lexicons and
// automata, DOS code page 437) read into MorData, and the build steps that
// turn what was read into the tables the analysis walks.
//
// Every capacity overflow and format error is reported at level 5 and the
// offending line or item is skipped; reading goes on. Only a file that
// cannot be opened fails its step.
#pragma once

#include <cstdint>

#include "zadedarar/morph/mor_data.h"

struct SycProcess;

// Symbols.
// The symbol number of a name (upper-cased), appended when new; -1 when the
// table is full or the name is longer than 19 characters (reported).
int mor_symbol_index(SycProcess* engine, MorData& data, const char* name);
// The symbol number of a known name, -1 when absent; adds nothing.
int mor_symbol_find(const MorData& data, const char* name);

// The string table: the offset of a stored copy, or the current end when
// the table is full (reported).
int32_t mor_store_string(SycProcess* engine, MorData& data, const char* text);

// The character tree.
// Moves one character down the tree from (node, position); node -1 when
// the path ends. The first entry whose key ends there, else -1.
int mor_tree_step(const MorData& data, uint8_t c, int* node, int* position);

// Build step 1 (init_lex_and_sym, reinit_lex_and_sym): only "*" in the
// symbols, an empty lexicon and string table, the tree's root and its 255
// first-character nodes, "???" and the "*" entry at the root.
void mor_init_lex_and_sym(SycProcess* engine, MorData& data);
// A lexicon file of a type (MOR_TYPE_*); false when it cannot be opened.
bool mor_read_lexicon(SycProcess* engine, MorData& data, const char* path, int type);
// A grammar file into the automaton area; false when it cannot be opened.
bool mor_read_grammar(SycProcess* engine, MorData& data, const char* path);
// Build step 2 (init_gtwol): the graphemic pairs and the graphemic table.
void mor_init_gtwol(SycProcess* engine, MorData& data);
// Build step 3 (init_ptwol): no phonetic set yet.
void mor_init_ptwol(MorData& data);
// Build steps 4 and 5 (add_ptwol0, add_ptwol1): the automaton compiled into
// phonetic set `set`.
void mor_add_ptwol(SycProcess* engine, MorData& data, int set);
// Build step 6 (final_prep): the empty transitions and the final table.
void mor_final_prep(SycProcess* engine, MorData& data);

// The operation numbers the global initialisation hands to its loader.
enum MorOperation : int32_t {
  MOR_OP_INIT_LEX_AND_SYM = 1,
  MOR_OP_INIT_GTWOL = 2,
  MOR_OP_INIT_PTWOL = 3,
  MOR_OP_ADD_PTWOL0 = 4,
  MOR_OP_ADD_PTWOL1 = 5,
  MOR_OP_FINAL_PREP = 6,
};
// Runs one operation; false for an unknown number.
bool mor_run_operation(SycProcess* engine, MorData& data, int32_t operation);

// A freshly allocated block made empty: no symbols, entries, nodes,
// transitions or phonetic sets; every "none" link set.
void mor_data_clear(MorData& data);
