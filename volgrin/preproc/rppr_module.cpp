// The Russian pre-processor's registry row and hooks.
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "volgrin/preproc/rppr.h"

const PpxHooks rppr_hooks = {rppr_run_lexer, nullptr, nullptr};

SycModuleDesc rppr_module_desc() { return ppx_module_row<ppx_rppr, rppr_hooks>(); }
