// Fuzz target of the prosody module on random records (clang,
// -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/prosody/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzProsodyRecords(data, size); }
