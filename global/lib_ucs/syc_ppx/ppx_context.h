// PpxContext: the task data of a pre-processing module, shared by the
// runtime (this folder), the language's hooks and its scanner.
//
// The arrays are sized for the largest instance; the instance record
// (ppx_instance.h) gives the capacities in force. Scanners read and write
// the reading mode and the scanner state below; they write cells only
// through the token senders (hlp_senders.h). docs/design.md maps the names
// the language descriptions give these fields onto the fields here.
#pragma once

#include <cstdint>

#include "global/lib_ucs/ppx_reading_mode.h"
#include "global/lib_ucs/syc_ppx/ppx_instance.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"

// Where a scanner token lies in the word buffer.
struct PpxTokenSpan {
  int32_t at;      // byte offset in words
  int32_t length;  // bytes
};

struct PpxContext {
  SycTask* task;
  const PpxInstance* instance;
  const PpxHooks* hooks;

  // Voices: per voice of the voice table, whether the channel declares it
  // with the module's language, its country and its coding (0, 0 and 127
  // for a voice the channel does not declare); the current voice's values.
  int32_t voice;  // -1 until open chooses one
  int32_t voice_handled[MAX_SYC_VOX];
  int32_t voice_country[MAX_SYC_VOX];
  int32_t voice_coding[MAX_SYC_VOX];
  int32_t cur_handled;
  int32_t cur_country;
  int32_t cur_coding;

  int32_t opt_d;   // -d was given
  int32_t coding;  // coding of the incoming text (-a, then each SYC_ALPHA)

  // The word buffer: the words of the stretch, each followed by one blank,
  // ended by two NULs.
  char words[PPX_MAX_WORDS];
  int32_t words_len;

  // Non-text items held back, in arrival order.
  SycItem pending[PPX_MAX_PENDING];
  int32_t pending_count;

  // Cell lists, created at open and reused: the input cells first (words,
  // and placeholders of held items), the scanner's output cells after them.
  cell* cells[PPX_MAX_CELLS];
  cell* cell_store;  // the cells themselves, in one block (cells[] orders them)
  int32_t cell_count;
  int32_t text_seen;  // a word, text, switch or emotion word entered the cells since the last scan
  int32_t positions;  // input cells handed to the current scan

  // Alignment: entry i = output cells made for the i-th input word; an
  // entry 0 ends the table.
  int32_t align[PPX_MAX_CELLS];
  int32_t align_count;

  PpxReadingMode mode;  // the reading switches in force

  // French hold of exceptions.
  int32_t except_held;       // an exception item is parked for the next turn
  int32_t hold_next_except;  // the last word ends a phrase: the next exception waits for a scan
  SycItem held_item;         // the parked exception item
  int32_t except_queued;     // a phonetic exception was queued since the last scan

  char text[PPX_MAX_PHRASE + 1];  // Lng_HLP_text pieces gathered until one ends with "}"
  char scratch[PPX_MAX_PHRASE];   // value buffer of the record sender

  int32_t sentence_start;     // 1 at open and reset and after a sentence end was sent
  int32_t stop_after_except;  // Brazilian: the flush hook re-sent an exception without category
  int32_t phrase_counter;     // counter of the phrase marks (put_phr_mark)

  // Scanner state.
  int32_t align_new;           // the next output cell opens a new alignment entry (a new input word)
  int32_t after_abbreviation;  // the last token's full stop belongs to it: a full stop is no sentence end
  int32_t number_is_one;       // the last number read counts as one
  int32_t spell_state;         // the language's spelling state
  int32_t ordinal_weak;        // German: a weak ordinal ending is due
  int32_t ordinal_nominative;  // German: a nominative ordinal ending is due
  int32_t last_category;       // English: the digit classifier's category of the last digit token
  int32_t except_active;       // output for a phonetically excepted word is not sent
  char last_expansion[PPX_MAX_PHRASE + 4];  // the expansion sent last, or the pending title
  int32_t title_pending;       // kind of the last token: 1 after a title, 0 after a text or sentence end

  // The runtime's account of a scan: the input cells in use when it ran
  // (the output cells follow them), where each input cell's word lies in
  // the word buffer (length -1: the cell gave no word to it), where the
  // current token lies, whether the cells ran out and at which token, and,
  // when the scan stopped early, the offset in the word buffer where the
  // next round resumes (-1: the scan read the whole buffer).
  int32_t inputs;
  PpxTokenSpan cell_word[PPX_MAX_CELLS];
  PpxTokenSpan scan_token;
  int32_t cells_exhausted;
  PpxTokenSpan exhausted_token;
  int32_t resume_at;

  // A stretch is sent one round (one scan and what it sent) a step, so
  // that a step writes no more than a round does whatever the stretch
  // holds. While rounds are left nothing new is read; the item whose
  // handling waits for the whole stretch (a voice, a long segment mark, a
  // flush, an idle marker, the end) is handled again once it is sent.
  int32_t rounds_left;       // the stretch in the cells is not all sent
  SycItem waiting;           // the item handled again after it (SYC_NULL: none)
  int32_t flush_after_scan;  // French: the read that ran the stretch reports a flush point after it
};
