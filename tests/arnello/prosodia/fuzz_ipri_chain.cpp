// Fuzz target of the Italian chain from text to phoneme items (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "tests/arnello/prosodia/ipri_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ipri_test::FuzzChain(data, size); }
