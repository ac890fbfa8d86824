// The English pre-processor etkz: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the English instance (ppx_etkz) and
// the English hooks below. Its registry row, etkz_module_desc, is declared
// with the other pre-processors' in ppx_module.h.
//
// The template's word hook (etkz_word_hook) joins the gathered words into
// the word buffer and runs etkz_run_lexer; the main scanner tkz (tkz.l)
// reads the buffer with the shared scanner frame and the English rules,
// handing words to the word scanner wwt (wwt.l, etkz_read_web) and what
// follows a number to the unit scanner unt (unt.l, etkz_read_unit); the
// readers (etkz_readers.h) write the English words. The flush hook
// (etkz_flush_hook) sends the records in input order, without separator
// records. With -d every word read has its accents folded
// (fold_accents_ascii) before tkz sees it.
//
// The country of the current voice (PpxContext::cur_country, kept by the
// runtime at open and at every voice change) chooses the readings:
// ETKZ_COUNTRY_USA American English, any other British English.
#pragma once

#include <cstddef>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// The English language record of the scanner frame, and the hooks of the
// module.
extern const PpxLanguage etkz_language;
extern const PpxHooks etkz_hooks;

// Runs tkz over the context's word buffer. Returns 0.
int etkz_run_lexer(PpxContext* context);

// Runs wwt over one word (the main scanner's word rule match) and returns
// the number of its characters read; the rest goes back to tkz.
int etkz_read_web(PpxContext* context, const char* word);

// Runs unt over the token after a number: writes the unit's reading to out
// (capacity cap; the reading stays below 1024 characters), sets *consumed
// to the characters the unit takes and returns the words written (0: no
// unit). singular: the number before it reads as one.
int etkz_read_unit(char* out, size_t cap, const char* token, int singular, int* consumed);
