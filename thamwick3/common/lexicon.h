// The English pronunciation and tag lexicon.
//
// Each entry maps a word to its part-of-speech tags and pronunciations, with
// separate British and American pronunciations where they differ and a
// per-tag choice of pronunciation for homographs. The lexicon is stored
// compressed in four static-data files (entries, coder model, block counts,
// block offsets) that the tagger and the transcriber load with the loaders
// below; both look words up through lexicon_lookup and read the tags or a
// pronunciation from the PronEntry it fills.
//
// Entries file: groups of entries by encoded key length k; inside a group
// the entries are ordered by their key bytes (unsigned). One entry: 1 byte
// L (the entry's length, this byte included), k bytes of key, L - k - 1 bytes
// of value. Keys are the arithmetic codes of the words, values the codes of
// strings of value symbols (arith.h).
//
// In static data each file keeps its numbers with their count in front, so a
// lookup never reads past what the file held:
//   entries:      u32 byte count, the bytes
//   model:        LexiconModel (the 258 16-bit counts and their symbol table)
//   block counts: i32 n, then n + 1 i32 counts (-1 for a group without entry)
//   block offsets: u32 count, then the i32 offsets
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/common/arith.h"

inline constexpr const char* LEXICON_SOURCE = "thamwick3/common/lexicon";
inline constexpr int LEXICON_SEGMENT = SYC_STAD_EXEC;  // where lookups find the loaded files
inline constexpr int LEXICON_MAX_KEY = 20;      // longer keys are never found
inline constexpr int LEXICON_MAX_WORD = 47;     // words of 48 characters or more are never found
inline constexpr size_t LEXICON_TEXT_SIZE = 256;  // value text buffer of a search
inline constexpr int LEXICON_MAX_ENTRY = 255;   // L fits one byte

// Country codes that choose a pronunciation.
inline constexpr int LEXICON_BRITISH = 826;
inline constexpr int LEXICON_AMERICAN = 850;

// Value symbols: codes 33 to 170, each naming a token.
inline constexpr int LEXICON_FIRST_SYMBOL = 33;
inline constexpr int LEXICON_LAST_SYMBOL = 170;
inline constexpr int LEXICON_SYMBOL_SLASH = 37;        // "/" between pronunciations
inline constexpr int LEXICON_SYMBOL_HOMOGRAPH = 38;    // "// " before a homograph
// The token of a symbol code, null outside 33..170.
const char* lexicon_symbol_text(int code);
// The code of a token (length bytes), 0 when it names no symbol.
int lexicon_symbol_code(const char* token, size_t length);
// Tags are the tokens that begin with an upper-case letter.
bool lexicon_symbol_is_tag(int code);
// Expands a NUL-terminated string of symbols into the value text
// («/NN/VB k a t»). 1 done, 0 when the text does not fit capacity, -1 for a
// code that names no symbol.
int lexicon_expand_value(const uint8_t* symbols, char* text, size_t capacity);

// The pronunciation entry filled by a lookup.
inline constexpr int PRON_AREA = 255;
inline constexpr int PRON_TAG_AREA = 255;
inline constexpr int PRON_TRIPLES = 16;
inline constexpr uint8_t PRON_NONE = 255;  // no pronunciation in a triple's slot

struct PronEntry {
  char pron[PRON_AREA];               // NUL-terminated pronunciations, one after another
  char tags[PRON_TAG_AREA];           // the tags, separated by "/"
  uint8_t triples[PRON_TRIPLES][3];   // {tag offset, slot 1 (British and other), slot 2 (American)}
  uint8_t pron_fill;                  // bytes used in pron
  uint8_t triple_fill;                // bytes used by triples (3 per triple)
};

PronEntry* pron_entry_new();
void pron_entry_free(PronEntry* entry);
void pron_entry_clear(PronEntry* entry);
// Adds a pronunciation (may be null) for the "/"-separated tags (may be
// null) and a dialect (0 for both). 1 when a tag already had another
// pronunciation for that dialect, else 0; -1 when a pronunciation, a tag or
// a triple did not fit (it is left out, the entry keeps the rest).
int pron_entry_add(const char* pron, const char* tags, int dialect, PronEntry* entry);
// The pronunciation for a tag (null: none given) and a dialect; null when
// the entry has no pronunciation.
const char* pron_entry_get(const PronEntry* entry, const char* tag, int dialect);
// The tag list ("NN/VB"), null when the entry has no triple.
const char* pron_entry_tags(const PronEntry* entry);

// The record of the loaded model file.
struct LexiconModel {
  ArithModel model;
  ArithSymbolTable symbols;  // built by the loader
};

// The four loaded files of a lexicon, resolved for a lookup.
struct LexiconData {
  const uint8_t* range;
  uint32_t range_size;
  const ArithModel* total;
  int32_t groups;           // n: block counts exist for k = 0..n
  const int32_t* blocks;
  const int32_t* offsets;
  uint32_t offset_count;
  const ArithSymbolTable* symbols;  // the model's symbol table
};
// Resolves the four records; false when one of them is not loaded.
bool lexicon_data(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                  const SycStad* offsets, LexiconData* data);

// Checks the four files together: each group's blocks lie on entries of
// the entries file in order, and every entry of a group has L >= k + 1 and
// ends inside its group. false (with a level-2 message) when not; lookups
// on unchecked files stay inside the files all the same.
bool lexicon_check(SycProcess* process, const LexiconData& data);

// Looks up word (prepared by the caller, e.g. lower-cased): 1 found, 0 not
// found. entry is cleared first and filled from the value.
int lexicon_lookup(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                   const SycStad* offsets, const char* word, PronEntry* entry);
// text (capacity bytes) holds the word on entry and its value text on
// return; null when the word is not found or its value text does not fit.
char* lexicon_search(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                     const SycStad* offsets, char* text, size_t capacity);
// 1 when the word in text is in the lexicon (text is overwritten as by
// lexicon_search).
int lexicon_contains(SycProcess* process, const SycStad* range, const SycStad* total, const SycStad* blocks,
                     const SycStad* offsets, char* text, size_t capacity);
// The same searches on resolved data.
char* lexicon_search_data(SycProcess* process, const LexiconData& data, char* text, size_t capacity);
int lexicon_lookup_data(SycProcess* process, const LexiconData& data, const char* word, PronEntry* entry);

// Where a search reports a fault of the files (a value that does not decode,
// an entry that does not fit), and whether it did: a caller that keeps
// results keeps only those of searches that reported nothing, so that a
// fault is reported on every search that meets it.
struct LexiconFaults {
  SycProcess* process;
  bool reported = false;
  // Reports the fault (format takes the source, the line, then word and,
  // when given, detail).
  void report(int line, const char* format, const char* word, const char* detail = nullptr);
};
// The same searches, their faults gathered.
char* lexicon_search_data(LexiconFaults& faults, const LexiconData& data, char* text, size_t capacity);
int lexicon_lookup_data(LexiconFaults& faults, const LexiconData& data, const char* word, PronEntry* entry);

// Fills the entry (not cleared) from a word and its value text: 1, or -1
// when a pronunciation, tag or triple did not fit (reported; the entry
// keeps the rest).
int lexicon_fill_entry(SycProcess* process, const char* word, const char* value, PronEntry* entry);
int lexicon_fill_entry(LexiconFaults& faults, const char* word, const char* value, PronEntry* entry);

// Loaders of the four files (SycStadLoader) and their unload callback,
// which does nothing (the blocks go with the static data).
int lexicon_load_range(SycProcess* process, int segment, SycStad* stad, intptr_t user);
int lexicon_load_total(SycProcess* process, int segment, SycStad* stad, intptr_t user);
int lexicon_load_group_ends(SycProcess* process, int segment, SycStad* stad, intptr_t user);
int lexicon_load_group_offsets(SycProcess* process, int segment, SycStad* stad, intptr_t user);
void lexicon_unload(int segment, SycStad* stad, SycProcess* process);

// Keyed-store form: entries Huffman-coded into an offset hash store
// (hstore.h). The reserved keys are refused as entry keys.
inline constexpr const char* LEXICON_KEY_VERSION = "Key_LEXICON_VERSION";
inline constexpr const char* LEXICON_KEY_HUFFMAN = "Key_HUFFMAN_CODING";
inline constexpr const char* LEXICON_KEY_ENCRYPT = "Key_ENCRYPT_LEXICON";
// The serialised form of an entry that the keyed store codes: T triple
// bytes, P pronunciation bytes, the triples, the pronunciations and, when T
// > 0, the tag area with its NUL.
std::vector<uint8_t> lexicon_serialize_entry(const PronEntry& entry);
// The store's result (0 stored), or 0 when there is no entry or key or the
// key is reserved.
int lexicon_store_entry(SycProcess* process, int32_t store, const char* key, const PronEntry* entry);
// 1 when the store holds a non-empty version that differs from version.
int lexicon_version_differs(SycProcess* process, int32_t store, const char* version);
// Stores the version, keeping an existing one.
int lexicon_store_version(SycProcess* process, int32_t store, const char* version);
