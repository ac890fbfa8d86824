// Fuzz target of the Italian pre-processor (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer).
#include "tests/arnello/preproc/ippi_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ippi_test::FuzzIppi(data, size); }
