// The Dutch pre-processor pnld: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the Dutch instance (ppx_pnld) and
// the hooks below. Its registry row, pnld_module_desc, is declared with the
// other pre-processors' in ppx_module.h.
//
// The template's word hook joins the gathered words into the word buffer
// and runs pnld_run_lexer: the main scanner ppn (ppn.l) reads the buffer
// with the shared switch rules and the Dutch rules and hands words to the
// word scanner wwn (wwn.l). Numbers, dates, times, money and web addresses
// are not read out here: they go on as their own text with a tag, for the
// grapheme-to-phoneme module dg2p to read. The flush hook sends every
// record of kind SYC_NLD_HLP (38) after a copy of kind SYC_YYY_HLP (84), in
// input order.
#pragma once

#include <cstddef>
#include <string>

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/yyppxdef/ppx_frame.h"

extern const PpxLanguage pnld_language;
extern const PpxHooks pnld_hooks;

// Runs ppn over the context's word buffer. Returns 0.
int pnld_run_lexer(PpxContext* context);
// Runs wwn over one token (the main scanner's word rule match) and returns
// the number of its characters used; the rest goes back to ppn.
int pnld_run_word_lexer(PpxContext* context, const char* token);

// The readers the token reader is given inside host names: numbers add no
// words; a word is lower-cased and appended with a blank (1 word).
int pnld_read_cardinal(char* output, size_t cap, const char* digits, int, int, const char*, const char*);
int pnld_read_ordinal(char* output, size_t cap, const char* digits, const char* const* table, int, int);
int pnld_read_word(char* output, size_t cap, const char* word);

// A number's text as it is sent: a leading minus becomes its word ("min"),
// so that the senders' markup never takes it for punctuation, and the euro
// sign, which the Dutch DOS code page of dg2p lacks, becomes "EUR".
std::string pnld_number_text(const char* text);
