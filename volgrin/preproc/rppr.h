// The Russian pre-processor rppr: the pre-processing template's runtime
// (global/lib_ucs/syc_ppx) opened with the Russian instance (ppx_rppr) and
// the Russian hooks below. Its registry row, rppr_module_desc, is declared
// with the other pre-processors' in ppx_module.h.
//
// The template's word hook joins the gathered words into the word buffer
// and runs rppr_run_lexer; the main scanner ppr (ppr.l) reads the buffer
// and its readers (rppr_readers.h) write the Russian words; the flush hook
// sends every record twice, first as SYC_YYY_HLP (84), then as
// SYC_RUS_HLP (35), which the language module volgrin reads. Text is
// Windows-1251.
#pragma once

#include "global/lib_ucs/syc_ppx/ppx_context.h"
#include "global/lib_ucs/syc_ppx/ppx_instance.h"

extern const PpxHooks rppr_hooks;

// Runs ppr over the context's word buffer. Returns 0.
int rppr_run_lexer(PpxContext* context);
