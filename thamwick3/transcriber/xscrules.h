// The English letter-to-sound rule file: its tables in static data, the
// loader that reads the file into them, their unload callback, and the
// binding that gives the transcriber the tables' addresses.
//
// The tables live in static-data segment 0 and refer to one another by
// offsets from the segment base, so that they can be saved in a `.dat` image
// and mapped again. Their layouts are part of that image (little-endian,
// 32-bit offsets):
//   RuleTable        the root record: counts and the offsets of the others;
//   Correspondence   (N_C + 1) entries; entry 0 (empty texts) stands for a
//                    character that gets no phonemes;
//   GraphemeEntry    one array per grapheme table: table 0 serves every
//                    character that is not a lower-case letter, tables 1 to
//                    26 the letters a to z;
//   TransRule        N_R rules; their contexts are arrays of 16-bit
//                    correspondence numbers ended by 0, the left context
//                    nearest first, the right one in reading order.
//
// File format (tokens; blanks, tabs, newlines and commas separate them, "{"
// and "}" are tokens of their own, double quotes quote): sections opened by
// a keyword, each value one token, punctuation tokens skipped by count:
//   Trans_Rules_Version          skip 2, version text, skip 2
//   Num_Correspondences          skip 2, N_C, skip 2
//   Num_Graphemes                skip 2, 27 counts, skip 2
//   Num_Trans_Rules              skip 2, N_R, skip 2
//   Memory_size_Correspondences  skip 2, bytes of the texts with their NULs, skip 2
//   Memory_size_Rules            skip 2, 16-bit units of the contexts with their 0s, skip 2
//   Correspondences              skip 2, N_C x (skip, number, grapheme, phonemes, skip), skip 2
//   punct_graphemes, X_graphemes skip 2, count x (skip, correspondence, first rule,
//                                end of rules, skip), skip 2 (X - 64 is the table)
//   Rules                        skip 2, N_R x (skip 2, left numbers, "0", skip,
//                                right numbers, "0", skip, weight, skip), skip 2
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/common/trie.h"

inline constexpr const char* XSC_RULES_SOURCE = "thamwick3/transcriber/xscrules";
inline constexpr int XSC_RULES_SEGMENT = SYC_STAD_EXEC;  // where the tables are loaded and read
inline constexpr int XSC_GRAPHEME_TABLES = 27;
inline constexpr int XSC_CONTEXT_SIZE = 16;   // at most 15 numbers and the terminating 0
inline constexpr size_t XSC_TOKEN_SIZE = 140;  // a token holds at most 139 characters

// The root record (236 bytes).
struct RuleTable {
  int32_t version;                                // offset of the version text
  int32_t correspondence_count;                   // N_C
  int32_t grapheme_counts[XSC_GRAPHEME_TABLES];   // entries of grapheme tables 0 to 26
  int32_t rule_count;                             // N_R
  int32_t correspondences;                        // offset of N_C + 1 Correspondence
  int32_t grapheme_tables[XSC_GRAPHEME_TABLES];   // offset of each GraphemeEntry array
  int32_t rules;                                  // offset of N_R TransRule
};
static_assert(sizeof(RuleTable) == 236, "RuleTable keeps its static-data layout");

struct Correspondence {
  int32_t grapheme;         // offset of the grapheme text
  int32_t phonemes;         // offset of the phoneme text
  int32_t grapheme_length;  // bytes of the grapheme text
};
static_assert(sizeof(Correspondence) == 12, "Correspondence keeps its static-data layout");

struct GraphemeEntry {
  int16_t correspondence;
  int16_t padding;
  int32_t first_rule;
  int32_t end_rule;  // exclusive
};
static_assert(sizeof(GraphemeEntry) == 12, "GraphemeEntry keeps its static-data layout");

struct TransRule {
  int32_t left;    // offset of the left context
  int32_t right;   // offset of the right context
  int32_t weight;
};
static_assert(sizeof(TransRule) == 12, "TransRule keeps its static-data layout");

// The addresses exsc_bind_rules stores (30 words, task memory only).
struct XscRuleAddresses {
  const RuleTable* table;
  const Correspondence* correspondences;
  const GraphemeEntry* grapheme_tables[XSC_GRAPHEME_TABLES];
  const TransRule* rules;
};
static_assert(sizeof(XscRuleAddresses) == 30 * sizeof(void*), "the rule addresses take 30 words");

class XscRuleIndex;
struct LatticeStorage;
struct LatticeStorageDelete {
  void operator()(LatticeStorage* storage) const;
};

// The rule context that the transcriber's task data embed: the rule tables'
// addresses, the base their offsets are relative to and the matcher's index
// over them, the tries over the four phoneme tables (a lookup gives the
// row's 1-based place) and the voice's country code (850 American English).
// Tables shared between engines (sycdata_built.h) and their index are the
// process's: the index holds a reference to them; everything the matcher
// changes is the context's own.
struct XscRuleContext {
  XscRuleAddresses rules;
  const uint8_t* base = nullptr;  // the tables' segment base, or the shared tables' base
  std::shared_ptr<const XscRuleIndex> index;
  // The matcher's working storage, kept from word to word so that a word
  // reuses the previous words' allocations; it belongs to this context
  // alone, like the task data that embed it.
  std::unique_ptr<LatticeStorage, LatticeStorageDelete> lattice_storage;
  Trie* onsets;
  Trie* codas;
  Trie* vowels;
  Trie* consonants;
  int country;
};

// Reads the next token of a rule file into buffer (XSC_TOKEN_SIZE bytes):
// the buffer, or null at end of file. A token longer than XSC_TOKEN_SIZE - 1
// characters is read whole, kept cut and reported through *too_long (never
// null); *too_long is false otherwise.
char* xsc_read_token(FILE* file, char* buffer, bool* too_long);

// The rule file's loader (SycStadLoader): reads the file named by the record
// into the segment. On entry the record's state is 4 and its handle 0; on
// success the handle is the offset of the RuleTable, the state 2 (loaded)
// and the result 1. A file that cannot be opened gives 0 without a message;
// any other failure one level-2 warning, everything allocated freed, and 0.
int exsc_load_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// Unload callback: frees the tables, sets the handle to 0 and the state to 3.
void exsc_unload_rules(int segment, SycStad* stad, SycProcess* engine);

// Stores the tables' addresses (static-data base + offset) in the context
// and builds the matcher's index over them. Tables that came from a `.dat`
// image or shared memory are checked against the segment first (offsets,
// counts, alignment, terminated texts and contexts, numbers and rule ranges
// in bounds): 0 with a level-2 warning when they do not hold or memory runs
// out, else 1.
int exsc_bind_rules(SycProcess* engine, XscRuleContext* context, int32_t table);

// The matcher's index built once with tables shared between engines
// (SycBuiltFinish of the rule loader): null after a level-2 warning when
// memory runs out.
std::unique_ptr<const SycBuiltExtra> exsc_index_shared_rules(SycProcess* engine, const uint8_t* base, int32_t table);
// Binds shared tables and their index (built by exsc_index_shared_rules):
// the context keeps them alive while it holds them. 1, or 0 with a level-2
// warning when they have no index or memory runs out.
int exsc_bind_shared_rules(SycProcess* engine, XscRuleContext* context, const SycBuiltRef& tables);

// Fills a context for the transcriber's open and the tests: binds the
// tables at the offset table and builds the four tries. 1, or 0 (with the
// context emptied) when the tables do not bind or memory runs out.
int xsc_rule_context_open(SycProcess* engine, XscRuleContext* context, int32_t table, int country);
// Builds the four tries only (a context without rule tables, enough for
// syllabification and stress). 1, or 0 when memory runs out.
int xsc_rule_context_tries(XscRuleContext* context);
// Frees the tries and empties the context.
void xsc_rule_context_close(XscRuleContext* context);
