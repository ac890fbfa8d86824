// Fuzz target of the server's request-frame reader (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "request_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRequestStream(data, size); }
