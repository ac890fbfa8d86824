// The French pre-processor's registry row and hooks.
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "seilune/fppf/fppf.h"
#include "seilune/fppf/fppf_tables.h"

const PpxHooks fppf_hooks = {fppf_run_lexer, nullptr, fppf_keeps_web_case};

SycModuleDesc fppf_module_desc() { return ppx_module_row<ppx_fppf, fppf_hooks>(); }
