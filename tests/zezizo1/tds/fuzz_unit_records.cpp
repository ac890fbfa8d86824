// Fuzz target of the diphone back end (built with -DKORVEX_FUZZ=ON and clang:
// -fsanitize=fuzzer); see fuzz_bodies.h.
#include "tests/zezizo1/tds/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzUnitRecords(data, size); }
