// The lexicon of the Italian tagger: a text file mapping a word (or words)
// to a list of tags, built once per process into tables every engine of the
// process reads (an engine that keeps its static data apart loads its own
// copy into static data).
//
// File (read with fgetuns: "//" comments, "\" continuations, lines of at
// most 510 characters), one entry per line:
//   words : [ignored part] (TAG1/TAG2/...)
// The words before the first ":" are joined by single blanks; an optional
// bracketed part is skipped; the value runs from the "(" to the end of the
// line, whose last character is taken as the closing parenthesis.
//
// Layout in static data (numbers u32 little-endian, positions as offsets
// from the segment base):
//   records     one per entry in file order: key and NUL, value and NUL,
//               zero bytes up to a multiple of 4, the chain link (0 ends the
//               chain, else the offset of the next record of the chain)
//   hash table  m, then m chain heads (0: empty chain); each chain is
//               sorted by strcmp of the keys, the first record of a key
//               wins; the access record's handle (the built tables' root)
//               is the table's offset.
// The record layout and the hash are those of the user exception
// dictionaries (front/except/exc_dict.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sycdata_built.h"
#include "global/syc/sykimpl.h"

inline constexpr int IETI_LINE_SIZE = 512;     // line buffer of the reader
inline constexpr int IETI_WORK_SIZE = 250;     // work copy of a value at lookup
inline constexpr int IETI_TAGS_SIZE = 255;     // the joined tag list and its NUL
inline constexpr int IETI_MAX_TAGS = 16;       // distinct tags of one set
inline constexpr intptr_t IETI_LEX_PERCENT = 15;  // room added to the file's size

// The distinct tags of one entry.
struct IetiTagSet {
  char tags[IETI_TAGS_SIZE];           // joined by "/", NUL-terminated
  uint8_t tag_offsets[IETI_MAX_TAGS];  // per tag, its offset in tags
  uint8_t tag_count;                   // tags held
};

IetiTagSet* ieti_tags_new();
void ieti_tags_free(IetiTagSet* set);
void ieti_tags_clear(IetiTagSet* set);
// Adds the tags of a "/"-separated list (empty pieces skipped, tags already
// held skipped). A tag for which the set has no room is dropped with a
// level-2 message.
void ieti_tags_add(SycProcess* engine, IetiTagSet* set, const char* list);
// The joined tags, or null when the set holds none.
const char* ieti_tags_string(const IetiTagSet* set);

// The bucket of the key's n bytes among m buckets (0 when m is 0).
uint32_t ieti_lex_hash(const char* key, size_t n, uint32_t m);
// The number of buckets for n records (0 for none).
uint32_t ieti_lex_table_size(uint32_t n);

// The loader run by SycLoadStad; percent: the room added to the file's size
// for the records (IETI_LEX_PERCENT). 1 with the state SYC_STAD_LOADED, 0
// with SYC_STAD_FAILED after the messages of the failure.
int ieti_load_lexicon(SycProcess* engine, int segment, SycStad* stad, intptr_t percent);
// The unload callback: the lexicon goes with the engine's static data.
void ieti_unload_lexicon(int segment, SycStad* stad, SycProcess* engine);

// A loaded lexicon as its lookups read it: the data its offsets are
// relative to and its hash table's offset (0: no lexicon).
struct IetiLexicon {
  SycStadView data{nullptr, 0};
  int32_t table = 0;
};

// The lexicon loaded into the engine's static data for stad (empty when the
// record is not loaded).
IetiLexicon ieti_lexicon_of(SycProcess* engine, const SycStad* stad);

// The value text of the key word in the lexicon, or null.
const char* ieti_lex_find(const IetiLexicon& lexicon, const char* word);
// Empties set and looks word up: 1 with the entry's tags in set, 0 when the
// word is not in the lexicon.
int ieti_lex_lookup(SycProcess* engine, const IetiLexicon& lexicon, const char* word, IetiTagSet* set);

// A tagger's hold on its lexicon: the tables every engine of the process
// shares (the first engine that needs them builds them), or the engine's
// own load when it keeps its static data apart (it builds or uses saved
// static data). Released with the hold.
class IetiLexiconHold {
 public:
  IetiLexiconHold() = default;
  ~IetiLexiconHold();
  IetiLexiconHold(const IetiLexiconHold&) = delete;
  IetiLexiconHold& operator=(const IetiLexiconHold&) = delete;

  // Finds and loads the lexicon named by the resource key path "Syc",
  // "Italiano", "Etichetta", "Lessico" (default fw.dat) for a module whose
  // descriptor text is module_text. False after the failure's messages.
  bool open(SycProcess* engine, const char* module_text);

  const IetiLexicon& lexicon() const { return m_lexicon; }
  // The shared tables, null when the engine holds its own copy.
  const SycBuiltTable* shared() const { return m_shared.get(); }

 private:
  void release();

  SycProcess* m_engine = nullptr;
  SycStad* m_stad = nullptr;  // the lexicon file's record
  bool m_own = false;         // loaded into the engine's static data
  SycBuiltRef m_shared;
  IetiLexicon m_lexicon;
};
