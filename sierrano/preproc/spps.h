// The Spanish pre-processor spps: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the Spanish instance (ppx_spps) and
// the Spanish hooks below. Its registry row, spps_module_desc, is declared
// with the other pre-processors' in ppx_module.h.
//
// The template's word hook joins the gathered words into the word buffer
// and runs spps_run_lexer; the main scanner pps (pps.l) reads the buffer
// with the shared scanner frame and the Spanish rules, handing words to the
// word scanner wws (wws.l) and what follows a number to the unit scanner
// uns (uns.l); the readers (spps_readers.h) write the Spanish words. The
// flush hook sends the records in input order, with a separator record
// after every held item it re-sends and a phrase mark after every sentence
// end.
#pragma once

#include <cstddef>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// The Spanish language record of the scanner frame, and the hooks of the
// module.
extern const PpxLanguage spps_language;
extern const PpxHooks spps_hooks;

// Runs pps over the context's word buffer. Returns 0.
int spps_run_lexer(PpxContext* context);

// Runs wws over one word (the main scanner's word rule match) and returns
// the number of its characters read; the rest goes back to pps.
int spps_wws_read(PpxContext* context, const char* word);

// Runs uns over the text after a number: writes the unit's reading to out
// (capacity cap; the text stays below 1024 characters), sets *consumed to
// the characters the unit takes and returns the words written (0: no
// unit). singular: the number before it reads as one.
int spps_uns_read(char* out, size_t cap, const char* text, int singular, int* consumed);
