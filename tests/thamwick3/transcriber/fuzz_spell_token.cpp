// Fuzz target of the token speller on the authored rules (clang,
// -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/transcriber/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzSpellToken(data, size); }
