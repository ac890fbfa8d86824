// Fuzz target of pre-parse, rebracketing and labelling (clang,
// -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/parser/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzParseTags(data, size); }
