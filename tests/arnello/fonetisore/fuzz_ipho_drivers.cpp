// Fuzz target of the Italian transcription scanners' drivers (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "tests/arnello/fonetisore/ipho_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ipho_test::FuzzDrivers(data, size); }
