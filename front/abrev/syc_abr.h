// The abbreviation module abrev: expands the abbreviations of the words
// that ini writes, through the abbreviation table of the voice's language,
// into SYC_PTM_WORD and SYC_PTM_SEPR items. One word is held back until
// the next item tells whether a lone full stop belongs to it (a
// notification between the word and the full stop waits in a queue). A
// unit of measure of the table that follows a number is left to the
// language's pre-processor (abrev_expand.h). The full stop of an
// abbreviation that may end a sentence ("etc.") is held until the next
// word: written back before a capital and at the end of a piece of text,
// dropped before any other word.
//
// Tables are loaded once per language and engine instance at the first
// open that needs them, from the file the resource key
// Syc.<engine key>.Abrev.Abreviations names, else front/abrev/data/<default
// name> under the resource directory. The global option -h turns them off.
#pragma once

#include <cstdint>

#include "front/abrev/abrev_expand.h"
#include "front/abrev/abrev_table.h"
#include "global/appl/el_queue.h"
#include "global/syc/sykimpl.h"

// Language codes that may have a table: 0 to 13.
inline constexpr int ABREV_LANGUAGES = 14;

// The module's own data (one per task).
struct AbrevCtx {
  static constexpr const char* kSource = "front/abrev/syc_abr";

  SycTask* task;
  int32_t open_voice;                         // the channel's voice at open
  int32_t voice_active[MAX_SYC_VOX];          // 1: words of that voice are expanded
  int32_t active;                             // voice_active of the current voice
  AbrevTable tables[ABREV_LANGUAGES];         // per language code
  int32_t voice_table_language[MAX_SYC_VOX];  // the language of every voice (selects the table)
  int32_t voice;                              // the current voice
  char prev[ABREV_WORD_SIZE];                 // the word being resolved
  char cur[ABREV_WORD_SIZE];                  // the word read last
  int32_t state;                              // ABREV_STATE_...
  bool after_number;                          // the last word resolved was a number (blanks may follow it)
  bool stop_held;                             // the full stop of an abbreviation that may end a sentence
  el_queue queue;                             // notifications that followed the word being resolved

  // Global init: the option -h turns the tables off for every channel.
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine);
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~AbrevCtx();

 private:
  bool load_tables(const int32_t* voices);
  void select_voice(int32_t index);
  void take_word(SycItem* item);
  void take(const char* word);
  void resolve_pending();
  void give_back_stop();
  void pass_on(SycItem* item);
};

// The module's registry row (descriptor text "abrev").
SycModuleDesc abrev_module_desc();
