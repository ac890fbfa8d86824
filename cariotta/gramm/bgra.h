// bgra, the grammatical classification of Brazilian Portuguese words: the
// lexicon, the category rules and the module's registry row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

inline constexpr const char* BGRA_DESCRIPTOR = "bgra   1.0     08/01/99 (grammatical classification - brazilian)";

// Category bits. The lexicon gives 1 to 1024; the ending rules read 1 as
// noun, 2 verb, 4 adjective, 64 adverb; the disambiguation rules read 8 as
// article, 16 pronoun, 128 conjunction, 256 preposition and 1024 a
// preposition joined with an article. 2048 marks punctuation, 4096 a
// capitalised word.
enum : int32_t {
  BGRA_NOUN = 1,
  BGRA_VERB = 2,
  BGRA_ADJECTIVE = 4,
  BGRA_ARTICLE = 8,
  BGRA_PRONOUN = 16,
  BGRA_NUMERAL = 32,
  BGRA_ADVERB = 64,
  BGRA_CONJUNCTION = 128,
  BGRA_PREPOSITION = 256,
  BGRA_INTERJECTION = 512,
  BGRA_CONTRACTION = 1024,
  BGRA_PUNCTUATION = 2048,
  BGRA_CAPITAL = 4096,
};

// ---------------------------------------------------------------------------
// The lexicon ("lexico"): lines of equal length, each the transliterated
// lower-case word, one blank and the decimal bit set, padded with blanks and
// ended by a newline, sorted by strcmp. Loaded image in static data: u32
// record count (file size / record length + 1), u32 record length, the
// records.

inline constexpr int BGRA_RECORD_MAX = 63;  // longest record, newline included

// A loaded lexicon as the lookups read it.
struct BgraLexicon {
  const char* records = nullptr;
  int32_t count = 0;   // records + 1: the last is never read
  int32_t length = 0;  // record length
};

// The loader and unloader run by SycLoadStad / SycUnloadStad.
int bgra_load_lexicon(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
void bgra_unload_lexicon(int segment, SycStad* stad, SycProcess* engine);
// The loaded image of an access record, checked against the bytes there;
// false when there is none or it does not hold.
bool bgra_lexicon_view(SycProcess* engine, const SycStad* stad, BgraLexicon* out);
// Finds, loads and checks the lexicon of the engine's resources (messages of
// the module's open); null when it cannot be had.
SycStad* bgra_open_lexicon(SycProcess* engine, const char* source, BgraLexicon* out);

// The index of the record whose word is word, or -1.
int lexico_search(const BgraLexicon& lexicon, const char* word);
// The bit set of word, 0 when it is not in the lexicon.
int32_t lexico_lookup(const BgraLexicon& lexicon, const char* word);

// ---------------------------------------------------------------------------
// The category rules.

// One word of the phrase being classified.
struct BgraWork {
  char text[101];
  int32_t bits;
};

// True for the articles, possessives, demonstratives and contractions that
// the disambiguation rules treat as determiners (ASCII letters compared in
// lower case).
bool bgra_is_determiner(const char* word);
// The singular, masculine form and the bits that a derivational ending or a
// suffix gives a transliterated lower-case word.
void bgra_singular(const char* word, char* out, size_t cap);
void bgra_masculine(const char* word, char* out, size_t cap);
int32_t bgra_derivation(const char* word);
int32_t bgra_guess_by_suffix(const char* word);
// The bits of one word (first: the word opens the phrase).
void bgra_categorise(const BgraLexicon& lexicon, BgraWork* work, bool first);
// The two passes of context rules over the phrase's words.
void bgra_disambiguate(BgraWork* words, int count);
// The class number of a bit set: the index of its lowest bit, 13 for none.
int bgra_class_of(int32_t bits);

SycModuleDesc bgra_module_desc();
