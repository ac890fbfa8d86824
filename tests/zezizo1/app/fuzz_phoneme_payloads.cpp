// Fuzz target of the unit matcher (built with -DKORVEX_FUZZ=ON and clang:
// -fsanitize=fuzzer); see fuzz_bodies.h.
#include "tests/zezizo1/app/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPhonemePayloads(data, size); }
