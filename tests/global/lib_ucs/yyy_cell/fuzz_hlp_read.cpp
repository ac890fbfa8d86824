// Fuzz target of the helper-record reader (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer).
#include "tests/global/lib_ucs/yyy_cell/hlp_read_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzHlpRead(data, size); }
