// The module registry: one constant row per module, in the order of their
// global initialisation, and a last row "null" that carries the plain-line
// callbacks.
//
// A module that is not part of this build keeps its row with its
// descriptor text; its tasks refuse to open, so a channel naming it fails
// cleanly at init. Plugging a module in is a one-line change in
// sycregistry.cpp: its row `syc_absent_module("code ...")` becomes the
// module's own row function (declared in the module's header), which
// returns its SycModuleDesc with the same descriptor text, e.g.
//     SycModuleDesc wininput_module_desc();
#pragma once

#include "global/syc/sykimpl.h"

// A module's row from its six entries and its descriptor text (no
// external-line callbacks).
SycModuleDesc syc_module_row(const char* text, SycInitGblFn init_gbl, SycOpenFn open, SycExecFn exec,
                             SycCloseFn close, SycCloseGblFn close_gbl, SycIntrFn intr);

// The row of a module not present in this build.
SycModuleDesc syc_absent_module(const char* text);

// The last row: no entries, the seven plain-line callbacks.
SycModuleDesc syc_null_module();
