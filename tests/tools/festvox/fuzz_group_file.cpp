// Fuzz target of the festvox group-file reader (built with -DKORVEX_FUZZ=ON
// and clang: -fsanitize=fuzzer); its seed corpus is data/fuzz_group_file.
#include "tests/tools/festvox/fuzz_group_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGroupFile(data, size); }
