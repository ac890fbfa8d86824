// The Polish pre-processor pppp: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the Polish instance (ppx_pppp) and
// the Polish hooks below. Its registry row, pppp_module_desc, is declared
// with the other pre-processors' in ppx_module.h.
//
// The template's word hook (pppp_word_hook) joins the gathered words into
// the word buffer and runs pppp_run_lexer; the main scanner ppp (ppp.l)
// reads the buffer, handing words to the word scanner wwp (wwp.l) and the
// text after a number to the unit scanner unp (unp.l); the readers
// (pppp_readers.h) write the Polish words. The flush hook (pppp_flush_hook)
// sends the records of kind SYC_POL_HLP in input order, without separator
// records. Text is ISO-8859-2, 0x80-0x9F read as Windows punctuation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/syc_ppx/ppx_instance.h"

extern const PpxHooks pppp_hooks;

// The kinds of token the scanners note in last_kind (the senders write 0
// after a sentence end and 1 after a title).
enum PpppTokenKind : int {
  PPPP_KIND_START = 0,
  PPPP_KIND_WORD = 1,
  PPPP_KIND_SPELLED = 3,
  PPPP_KIND_DATE = 4,
  PPPP_KIND_TIME = 5,
  PPPP_KIND_MONEY = 7,
  PPPP_KIND_PHONE = 8,
  PPPP_KIND_ROMAN = 9,
  PPPP_KIND_NUMBER = 10,
  PPPP_KIND_ORDINAL = 11,
  PPPP_KIND_WEB = 12,
  PPPP_KIND_UNIT = 13,
  PPPP_KIND_SYMBOL = 15,
};

// The kind of the last token read (last_kind): the runtime's title_pending,
// which the senders set to 1 after a title and to 0 after text and
// sentence ends; the scanners write the other kinds.
inline int32_t& last_kind(PpxContext* context) { return context->title_pending; }

// Runs ppp over the context's word buffer. Returns 0.
int pppp_run_lexer(PpxContext* context);

// Runs wwp over one token (the main scanner's word rule match) and returns
// the number of its characters read; the rest goes back to ppp.
int wwp_read_token(PpxContext* context, const char* token);

// Runs unp over the text after a number: writes the unit's reading to out
// (capacity cap), sets *consumed to the characters the unit takes and
// returns the words written (0: no unit). plural and genitive choose the
// form of the unit word (nominative singular, nominative plural, genitive
// singular, genitive plural).
int unp_read_unit(char* out, size_t cap, const char* text, int* consumed, int plural, int genitive);
