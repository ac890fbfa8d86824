// The engine's built-in module registry, assembled from the module list
// (modules.def), and the engine entry on it.
#pragma once

#include "global/appl/sycentry.h"

// The registry and its row count (last row "null").
const SycModuleDesc* SycRegistry();
int SycRegistryRows();

// The engine entry on the built-in registry: init, exec and close as the
// flags say. 0 success, 1 when init failed.
int SycMain(int argc, char** argv, int flags, SycProcess** engine, SycHost* host);
