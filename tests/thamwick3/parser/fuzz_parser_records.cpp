// Fuzz target of the parser module on random records (clang,
// -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/parser/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzParserRecords(data, size); }
