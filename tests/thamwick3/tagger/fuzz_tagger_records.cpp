// Fuzz target of the tagger module on random records (clang,
// -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/tagger/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzTaggerRecords(data, size); }
