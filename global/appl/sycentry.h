// The engine entry on a module registry of the caller's: an engine instance
// with the per-channel controller, run by init, exec and close as its flags
// say (SYC_MAIN_INIT, SYC_MAIN_EXEC, SYC_MAIN_CLOSE, combined). The built-in
// registry's entry, SycMain, is the module list's (global/modules).
#pragma once

#include "global/syc/sykimpl.h"

// 0 success, 1 when init failed. The registry's last row is "null".
int SycMainWithRegistry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host,
                        const SycModuleDesc* registry, int rows);

// An engine instance that runs many inputs one after another (the fuzz
// targets' bench). SycInitReusable initialises it as SYC_MAIN_INIT does but
// keeps what opening its tasks needs (the channel description, the process
// options and the initialisation statics; argv must outlive the engine).
// After an exec, SycReopenTasks closes every task and channel and builds
// and opens them again as init did, and starts the controller afresh: the
// next exec meets tasks as new as the first one's, on the data the engine
// loaded once. Exec and close go through SycMainWithRegistry. Both return
// 0, or 1 on failure; a reopen that fails closes the engine and nulls it.
int SycInitReusable(int argc, char** argv, SycProcess** engine, SycHost* host, const SycModuleDesc* registry,
                    int rows);
int SycReopenTasks(SycProcess** engine);
