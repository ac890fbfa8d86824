// Fuzz target of pro2pro and selection on item streams (clang,
// -DKORVEX_FUZZ=ON); see us_fuzz_bodies.h.
#include "tests/tessara/fuzz/us_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPhonemeStream(data, size); }
