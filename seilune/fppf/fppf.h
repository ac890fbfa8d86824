// The French pre-processor fppf: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the French instance (ppx_fppf) and
// the French hooks (fppf_tables.h). Its registry row, fppf_module_desc, is
// declared with the other pre-processors' in ppx_module.h.
//
// The template's word hook (fppf_word_hook) joins the gathered words into
// the word buffer and runs fppf_run_lexer: the main scanner ppf (ppf.l)
// reads the buffer with the switch rules of the shared frame, the frame's
// actions where they read as French wants, and French rules; it hands
// words to the word scanner wwf (wwf.l) and the token after a number to
// the units scanner unf (unf.l); the readers (fppf_readers.h) write the
// French words. The flush hook (fppf_flush_hook) sends one SYC_FRA_HLP
// record per output cell, a separator record after a re-sent held item
// other than SYC_PHO and SYC_NOP, and no phrase mark after a sentence end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/lib_ucs/syc_ppx/ppx_context.h"

// The names the French description gives the scanner words of PpxContext
// (docs/design.md, section 9).
inline int32_t& token_closed(PpxContext* context) { return context->align_new; }
inline int32_t& after_abbrev(PpxContext* context) { return context->after_abbreviation; }
inline int32_t& last_kind(PpxContext* context) { return context->title_pending; }
inline char* last_text(PpxContext* context) { return context->last_expansion; }

// The kinds of the last output (last_kind); after the digit classifier its
// category code.
enum FppfKind : int {
  FPPF_KIND_NUMBER_PLAIN = 0,  // numbers read under N 0 or 1, or spelled
  FPPF_KIND_EXPRESSION = 1,    // expressions, chapter words, titles, words
  FPPF_KIND_NAME = 2,
  FPPF_KIND_SPELLED = 3,       // spelled text, verbatim expansions
  FPPF_KIND_DATE = 4,          // dates (the digit-group classifier's code)
  FPPF_KIND_TIME = 5,          // clock times and durations
  FPPF_KIND_MONEY = 7,
  FPPF_KIND_PHONE = 8,
  FPPF_KIND_CARDINAL = 10,
  FPPF_KIND_ORDINAL = 11,
  FPPF_KIND_WEB = 12,
  FPPF_KIND_UNIT = 13,
  FPPF_KIND_FRACTION = 14,
  FPPF_KIND_SYMBOL = 15,
};

// Runs ppf over the context's word buffer. Returns 0.
int fppf_run_lexer(PpxContext* context);

// Runs wwf over one word-shaped token (the word rule's match): sends the
// readings of what it recognises and returns the characters it used.
int wwf_run(PpxContext* context, const char* text);

// Runs unf over the token after a number: appends the unit's reading to
// out (capacity cap, the text kept below 1024 characters), stores in
// *consumed the characters of text it used and returns the words appended
// (0: not a unit). singular: the number reads as one.
int unf_run(char* out, size_t cap, const char* text, int singular, int* consumed);
