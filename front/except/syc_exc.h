// The user exception module except: applies the user dictionary of the
// channel's voice to the word stream. Up to max-words pending words are
// held back; the longest group of them, from the first, that the
// dictionary knows becomes one SYC_EXCEPT item per word (its pronunciation
// or replacement text and its category); a word that starts no group goes
// on as SYC_PTM_WORD. Separators and notifications between pending words
// wait in a queue and follow the word they came after.
//
// Dictionaries are located at global init (one per voice, named in the
// voice table) and loaded into static data at the first open that needs
// them. Global options: -h no dictionaries, -H dictionaries read into the
// task's heap at every open (so a changed file applies without rebuilding
// the static data); -H is also an open option.
#pragma once

#include <cstdint>

#include "front/except/exc_dict.h"
#include "front/except/exc_load.h"
#include "global/appl/el_queue.h"
#include "global/syc/sykimpl.h"

// A word of the stream keeps at most EXCEPT_WORD_SIZE characters; the pending
// words, joined by blanks, and the new one fit the word buffer.
inline constexpr int EXCEPT_WORD_SIZE = 256;
inline constexpr int EXCEPT_WORDS_SIZE = EXC_MAX_WORDS * (EXCEPT_WORD_SIZE + 1) + 8;

// The module's own data (one per task).
struct ExceptCtx {
  static constexpr const char* kSource = "front/except/syc_exc";

  SycTask* task;
  int32_t open_voice;                    // the channel's voice at open
  int32_t voice_language;                // its language (categories, phonetic notation)
  int32_t voice_active[MAX_SYC_VOX];     // 1: words of that voice are looked up
  int32_t active;                        // voice_active of the current voice
  int32_t sentence_start;                // 1: the next word may start a sentence
  int32_t pending_count;                 // words pending in `words`
  int32_t max_words;                     // the dictionary's max-words value (1 without one)
  int32_t punct_alone;                   // 1: the last punctuation came as a word of its own
  ExcDictionary hash_table;              // the channel's dictionary (unbound: none)
  char words[EXCEPT_WORDS_SIZE];            // the pending words joined by single blanks
  char punct[EXCEPT_WORDS_SIZE];            // the punctuation split off the last word
  el_queue queue;                        // separators and notifications between pending words
  int32_t queued_after[EXC_MAX_WORDS];   // per pending word, the queued items that follow it
  ExcHeapStore heap;                     // the dictionary read with -H

  // Global init: the options -h and -H, then the dictionary of every voice
  // the declaration marks is located.
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine);
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~ExceptCtx();

 private:
  void load_dictionary(int voice, bool heap_mode);
  void select_voice(int32_t index);
  void take_word(const char* text, int length);
  void resolve_once();
  void resolve_all();
  const char* look_up(const char* key) const;
  void write_group(const char* code, int n);
  void write_word(const char* text);
  void write_queued(int word);
  void drop_words(int n);
  void clear();
};

// The module's registry row (descriptor text "except").
SycModuleDesc except_module_desc();
