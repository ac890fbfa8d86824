// Fuzz target of the frame codec (built with -DKORVEX_FUZZ=ON and clang:
// -fsanitize=fuzzer); see fuzz_bodies.h.
#include "tests/zezizo1/tds/cmp16sbi/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzCmpSideFiles(data, size); }
