// Fuzz target: lookups over mutated lexicon files (clang, -DKORVEX_FUZZ=ON).
#include "tests/thamwick3/common/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzLexiconFiles(data, size); }
