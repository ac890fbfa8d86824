// The Italian pre-processor ippi: the pre-processing runtime opened with the
// Italian instance and the Italian rule scanner.
#include "arnello/preproc/ippi_scanners.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"

const PpxHooks ippi_hooks = {ippi_run_lexer, nullptr, nullptr};

SycModuleDesc ippi_module_desc() { return ppx_module_row<ppx_ippi, ippi_hooks>(); }
