// Fuzz target of the morphology's compilers and analysis (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "tests/zadedarar/morph/mor_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return dmor_test::FuzzCompilers(data, size); }
