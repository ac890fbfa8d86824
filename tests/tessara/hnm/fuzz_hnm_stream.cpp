// Fuzz target of hnm on item streams (clang, -DKORVEX_FUZZ=ON); see
// hnm_fuzz_body.h.
#include "tests/tessara/hnm/hnm_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzHnmStream(data, size); }
