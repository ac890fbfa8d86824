// Fuzz target of dpar and dpro on items (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer).
#include "tests/zadedarar/proso/dpro_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return dpro_test::FuzzItems(data, size); }
