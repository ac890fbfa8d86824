// Chains kept for many inputs, for the fuzz targets: the engine of a setup
// is made at the setup's first input and kept for the process; before each
// later input its tasks are closed and opened again (EngineBench::Reopen),
// so that every input meets tasks as new as the first one's, on data loaded
// once, and runs as it would alone in a fresh process (a finding reproduces
// on its own). A setup whose engine did not start is not tried again.
#pragma once

#include "tests/bench/engine_bench.h"

namespace kvx::test {

// A script through the kept chain of the setup: as RunChain gives it (the
// log holds this input's messages only; the items setup.record names).
// What the run allocated in the bench is freed before it returns.
ChainRun RunReusedChain(const ChainSetup& setup, Script script);

}  // namespace kvx::test
