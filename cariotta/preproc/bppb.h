// The Brazilian Portuguese pre-processor bppb: the pre-processing
// template's runtime (global/lib_ucs/syc_ppx) opened with the Brazilian
// instance (ppx_bppb) and the hooks below. Its registry row,
// bppb_module_desc, is declared with the other pre-processors' in
// ppx_module.h.
//
// The template's word hook (bppb_word_hook) joins the gathered words into
// the word buffer, ends it with "." when no mark ends it, and runs
// bppb_run_lexer; the main scanner ppb (ppb.l) reads the buffer with the
// shared scanner frame and the Brazilian rules, handing words to the word
// scanner wwb (wwb.l) and what follows a number to the units scanner unb
// (unb.l); the readers (bppb_readers.h) write the Portuguese words. The
// flush hook (bppb_flush_hook) sends every record of kind SYC_BRA_HLP (30)
// after a copy of kind SYC_YYY_HLP (84), in input order, with a phrase mark
// after every sentence end and no separator records.
#pragma once

#include <cstddef>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

// The Brazilian language record of the scanner frame, and the hooks of the
// module.
extern const PpxLanguage bppb_language;
extern const PpxHooks bppb_hooks;

// Runs ppb over the context's word buffer. Returns 0.
int bppb_run_lexer(PpxContext* context);

// Runs wwb over one token (the main scanner's word rule match) and returns
// the number of its characters used; the rest goes back to ppb.
int bppb_scan_word(PpxContext* context, const char* token);

// Runs unb over the token after a number: appends the unit's reading to
// output (capacity cap; the text stays below 1999 characters), sets *used
// to the characters the unit takes and returns the words added (0: no
// unit). singular: the number before it reads as one.
int bppb_scan_unit(char* output, size_t cap, const char* token, int singular, int* used);
