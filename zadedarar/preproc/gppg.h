// The German pre-processor gppg: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the German instance (ppx_gppg) and
// the German hooks below. Its registry row, gppg_module_desc, is declared
// with the other pre-processors' in ppx_module.h.
//
// The template's word hook (gppg_word_hook) joins the gathered words into
// the word buffer and runs gppg_run_lexer; the main scanner ppg (ppg.l)
// reads the buffer with the shared scanner frame and the German rules,
// handing words to the word scanner wwg (wwg.l) and what follows a number
// to the unit scanner ung (ung.l); the readers (gppg_readers.h) write the
// German words in the engine's pronunciation spelling ("^" before the
// stressed vowel, "_" inside a compound). The flush hook (gppg_flush_hook)
// sends the records in input order, a separator record after every held
// item it re-sends but SYC_NOP, and a phrase mark after every sentence end.
//
// The scanner words of PpxContext under the German names: token_start is
// align_new, abbrev_pending after_abbreviation, last_was_one
// number_is_one, last_token_text last_expansion (ppx_frame.h names the
// first three); sentence_start, ordinal_weak and ordinal_nominative are
// the context's own.
#pragma once

#include <cstddef>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// The German language record of the scanner frame, and the hooks of the
// module.
extern const PpxLanguage gppg_language;
extern const PpxHooks gppg_hooks;

// after_abbreviation's value for the full stop of a ruler's number (Karl
// V.): an abbreviation's before a small letter, a sentence end before a
// capital, a new line or the end of the text.
constexpr int32_t kGppgRulerStop = 2;

// Runs ppg over the context's word buffer: align_new set, after an
// abbreviation, sentence_start and both ordinal flags cleared first.
// Returns 0.
int gppg_run_lexer(PpxContext* context);

// Runs wwg over one word (the main scanner's word rule match) and returns
// the number of its characters read; the rest goes back to ppg.
int gppg_run_word_scanner(PpxContext* context, const char* word);

// Runs ung over the text after a number: writes the unit's reading to out
// (capacity cap; the reading stays below 1024 characters), sets *consumed
// to the characters the unit takes and returns the words written (0: no
// unit). singular: the number before it reads as one.
int gppg_run_unit_scanner(char* out, size_t cap, const char* text, int singular, int* consumed);

// True for a word of the spelled-word list ("ATB") and for a word whose
// lower-cased letters hold a run of three equal vowels.
bool gppg_is_spelled_word(const char* word);
