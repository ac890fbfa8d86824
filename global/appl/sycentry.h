// The engine entry on a module registry of the caller's: an engine instance
// with the per-channel controller, run by init, exec and close as its flags
// say (SYC_MAIN_INIT, SYC_MAIN_EXEC, SYC_MAIN_CLOSE, combined). The built-in
// registry's entry, SycMain, is the module list's (global/modules).
#pragma once

#include "global/syc/sykimpl.h"

// 0 success, 1 when init failed. The registry's last row is "null".
int SycMainWithRegistry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host,
                        const SycModuleDesc* registry, int rows);
