// The task context of etkz: the pre-processing template's context and the
// scanners the English rules keep for the whole task.
#pragma once

#include <cstddef>
#include <memory>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "thamwick3/preproc/etkz.h"

class EtkzWebReader;   // wwt_scanner.h
class EtkzUnitReader;  // unt_scanner.h

struct EtkzContext : PpxModule<ppx_etkz, etkz_hooks> {
  EtkzContext();
  ~EtkzContext();
  // etkz_read_web and etkz_read_unit on the task's word and unit scanners,
  // each made at its first use and reused for every later word or token.
  int read_web(const char* word);
  int read_unit(char* out, size_t cap, const char* token, int singular, int* consumed);

 private:
  std::unique_ptr<EtkzWebReader> m_web;
  std::unique_ptr<EtkzUnitReader> m_unit;
};

// The etkz context of a context the etkz hooks run on: etkz_module_desc
// opens every task of the English hooks as an EtkzContext.
inline EtkzContext* etkz_context(PpxContext* context) { return static_cast<EtkzContext*>(context); }
