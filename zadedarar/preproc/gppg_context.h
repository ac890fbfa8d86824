// The task context of gppg: the pre-processing template's context and the
// word scanner the German rules keep for the whole task.
#pragma once

#include <memory>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "zadedarar/preproc/gppg.h"

class GppgWordReader;  // wwg_scanner.h

struct GppgContext : PpxModule<ppx_gppg, gppg_hooks> {
  GppgContext();
  ~GppgContext();
  // gppg_run_word_scanner on the task's word scanner, made at its first
  // use and reused for every later word.
  int read_word(const char* word);

 private:
  std::unique_ptr<GppgWordReader> m_words;
};

// The gppg context of a context the gppg hooks run on: gppg_module_desc
// opens every task of the German hooks as a GppgContext.
inline GppgContext* gppg_context(PpxContext* context) { return static_cast<GppgContext*>(context); }
