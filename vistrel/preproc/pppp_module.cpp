// The Polish pre-processor's registry row and hooks.
#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "vistrel/preproc/pppp.h"

const PpxHooks pppp_hooks = {pppp_run_lexer, nullptr, nullptr};

SycModuleDesc pppp_module_desc() { return ppx_module_row<ppx_pppp, pppp_hooks>(); }
