// Fuzz target of volgrin's binary loaders and in-text commands (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see volgrin_fuzz_body.h.
#include <cstdlib>

#include "tests/volgrin/volgrin_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (volgrin_fuzz::FuzzBytes(data, size) != 0) std::abort();
  return 0;
}
