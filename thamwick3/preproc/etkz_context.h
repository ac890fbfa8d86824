// The task context of etkz: the pre-processing template's context and what
// the English scanners keep for the whole task.
#pragma once

#include <memory>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "thamwick3/preproc/etkz.h"

class EtkzWebReader;  // wwt_scanner.h

struct EtkzContext : PpxModule<ppx_etkz, etkz_hooks> {
  EtkzContext();
  ~EtkzContext();
  // The word scanner of etkz_read_web, made for the task's first word and
  // reused for every other one.
  std::unique_ptr<EtkzWebReader> web;
};

// The etkz context of a context the etkz hooks run on: etkz_module_desc
// opens every task of the English hooks as an EtkzContext.
inline EtkzContext* etkz_context(PpxContext* context) { return static_cast<EtkzContext*>(context); }
