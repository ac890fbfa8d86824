// Fuzz target of the front end's text side: client text through predoc and
// ini (built with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "tests/front/predoc/predoc_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kvx::test::FuzzFrontText(data, size);
}
