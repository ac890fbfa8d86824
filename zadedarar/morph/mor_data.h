// The compiled German morphology: one fixed-size block in static-data
// segment 0 that the build steps of mor_build.h fill and the word analysis
// (mor_tr2.h) only reads.
//
// The block holds fixed-width fields and offsets only, so a static-data
// file can store it and another process map it again. Every link inside it
// is an index into one of its own tables or an offset into its string
// table; the readers check each one against its table's capacity before
// they follow it, since a mapped block comes from outside the process.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int MOR_SYMBOLS = 500;         // terminal symbol slots (499 usable)
inline constexpr int MOR_SYMBOL_SIZE = 20;      // a name of at most 19 characters and its NUL
inline constexpr int MOR_STRINGS = 290000;      // bytes of the string table
inline constexpr int MOR_ENTRIES = 15100;       // lexicon entries
inline constexpr int MOR_NODES = 17500;         // character tree nodes
inline constexpr int MOR_CHUNK = 8;             // a node's chunk: at most 7 characters and a NUL
inline constexpr int MOR_TRANSITIONS = 3500;    // automaton transitions
inline constexpr int MOR_STATES = 1000;         // automaton states
inline constexpr int MOR_EMPTY = 500;           // empty transitions
inline constexpr int MOR_PAIRS = 21;            // graphemic pairs per surface character
inline constexpr int MOR_TWOL_STATES = 50;      // states of a two-level table
inline constexpr int MOR_TWOL_CATEGORIES = 150; // pair categories of a two-level table
inline constexpr int MOR_PTWOL_SETS = 2;        // phonetic rule sets
inline constexpr int MOR_LINE = 1000;           // a text line of at most 999 characters
inline constexpr int MOR_MAX_WORD = 150;        // characters of an analysed word
inline constexpr int MOR_MAX_PHON = 900;        // characters of a phoneme string

// Lexicon types.
inline constexpr int16_t MOR_TYPE_GRAPHEMIC = -1;
inline constexpr int16_t MOR_TYPE_PHONETIC = 0;  // also the internal "*" entry
inline constexpr int16_t MOR_TYPE_FUNCTION = 1;
inline constexpr int16_t MOR_TYPE_MORPH = 2;
inline constexpr int16_t MOR_TYPE_CLUSTER = 3;

struct MorLexEntry {
  int16_t type;      // MOR_TYPE_*
  int16_t category;  // symbol number
  int32_t key;       // string offset of the key text (graphemic pairs), else the "unknown" offset
  int32_t second;    // string offset of the second string
  int16_t quality;   // cost
  int32_t next;      // next entry with the same key, -1 ends
};
static_assert(sizeof(MorLexEntry) == 20);

struct MorTreeNode {
  char chunk[MOR_CHUNK];
  int16_t child;    // first child, -1 none
  int16_t sibling;  // next sibling, -1 none
  int16_t entry;    // first entry whose key ends here, -1 none
};
static_assert(sizeof(MorTreeNode) == 14);

struct MorTransition {
  int16_t from;
  int16_t symbol;
  int16_t to;
  int16_t quality;
  int16_t next;  // next transition on the same symbol, -1 ends
};
static_assert(sizeof(MorTransition) == 10);

struct MorNfa {
  int16_t transition_count;
  int16_t state_count;
  MorTransition transitions[MOR_TRANSITIONS];
  int16_t accepting[MOR_STATES];  // -1 not accepting, 0 without category, else the category
  int16_t first[MOR_SYMBOLS];     // first transition on each symbol, -1 none
};
static_assert(sizeof(MorNfa) == 38004);

struct MorEmptyTransition {
  int16_t from;
  int16_t to;
  int16_t quality;
  int32_t entry;
  int16_t type;
  int16_t next;  // next empty transition from the same state, -1 ends
};
static_assert(sizeof(MorEmptyTransition) == 16);

struct MorPair {
  uint8_t lexical;  // 0: none
  int16_t category;
  int16_t cost;
};
static_assert(sizeof(MorPair) == 6);

struct MorPairList {
  int16_t count;
  MorPair pairs[MOR_PAIRS];
};
static_assert(sizeof(MorPairList) == 128);

struct MorTwolTable {
  int16_t next[MOR_TWOL_STATES][MOR_TWOL_CATEGORIES];  // -1 no transition
  int16_t final[MOR_TWOL_STATES];
};
static_assert(sizeof(MorTwolTable) == 15100);

struct MorData {
  char symbols[MOR_SYMBOLS][MOR_SYMBOL_SIZE];
  int32_t symbol_count;
  char strings[MOR_STRINGS];
  int32_t string_end;  // first free byte of the string table
  MorLexEntry entries[MOR_ENTRIES];
  int32_t entry_count;
  MorTreeNode nodes[MOR_NODES];
  int32_t node_count;
  int32_t first_node[256];  // the node of each first character
  MorNfa nfa;
  MorEmptyTransition empty[MOR_EMPTY];
  int32_t empty_count;
  int16_t first_empty[MOR_STATES];
  MorPairList pairs[256];  // by surface character; list 0: no surface character
  MorTwolTable gtwol;
  int16_t final_table[MOR_STATES][MOR_TWOL_STATES];
  int32_t ptwol_count;
  MorTwolTable ptwol[MOR_PTWOL_SETS];
  int32_t reserved;  // keeps the block at its fixed size
};
static_assert(offsetof(MorData, reserved) == 1074120, "the listed members with natural alignment");
static_assert(sizeof(MorData) == 1074124, "MorData is one block of fixed size");

// The offset of the "???" string that entries without a stored key use.
inline constexpr int32_t MOR_UNKNOWN_OFFSET = 0;

// Checked readers of a block that may come from outside.

// The string at an offset of the string table ("" when the offset or the
// string's end lies outside the table).
const char* mor_string(const MorData& data, int32_t offset);
// The entry at an index, or null when the index is not below the count.
const MorLexEntry* mor_entry(const MorData& data, int32_t index);
// The name of a symbol ("" when out of range).
const char* mor_symbol_name(const MorData& data, int symbol);
