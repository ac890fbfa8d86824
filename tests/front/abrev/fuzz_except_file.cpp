// Fuzz target of the word modules' loaders (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer); see front_fuzz.h.
#include "tests/front/abrev/front_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzExceptFile(data, size); }
