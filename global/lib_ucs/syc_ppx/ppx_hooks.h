// The two hooks of the pre-processing template.
//
// The word hook joins the words of the input cells into the word buffer
// (one blank after each, two NULs at the end), empties those cells and
// runs the language's scanner over the buffer. The flush hook walks the
// input cells in order: a placeholder re-sends its held item in its place,
// a word sends the output cells the scanner made for it (the alignment
// table says how many), then everything is cleared for the next stretch.
// The item loop runs them together, one round at a time (ppx_run_round)
// or until the whole stretch is sent (ppx_run_hooks): when the word buffer
// is full, or the scan stopped early (the cells ran out, or the scanner
// failed), the words after that point and the items held behind them are
// kept, in their order, for the next round.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"

void ppx_word_hook(PpxContext* context);
void ppx_flush_hook(SycTask* task, PpxContext* context);
// One round; true when the whole stretch is sent.
bool ppx_run_round(SycTask* task, PpxContext* context);
// The stretch's first round now, the others one a step (rounds_left, the
// item loop): true when it is all sent now.
bool ppx_start_stretch(SycTask* task, PpxContext* context);
void ppx_run_hooks(SycTask* task, PpxContext* context);

// The names the language descriptions give the hooks of each instance.
inline void spps_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void ippi_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void pppp_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void rppr_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void gppg_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void etkz_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void bppb_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void fppf_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void pnld_word_hook(PpxContext* context) { ppx_word_hook(context); }
inline void spps_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void ippi_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void pppp_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void rppr_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void gppg_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void etkz_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void bppb_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void fppf_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }
inline void pnld_flush_hook(SycTask* task, PpxContext* context) { ppx_flush_hook(task, context); }

// German letter classes of the record sender (Windows-1252 letter sets).
bool gppg_is_upper(char c);
bool gppg_is_lower(char c);
char gppg_lower_char(char c);
