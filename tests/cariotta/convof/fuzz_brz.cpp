// Fuzz target of bgra and bfon over item sequences (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see brz_fuzz_body.h.
#include <cstdlib>

#include "tests/cariotta/convof/brz_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (brz_fuzz::RunBytes(data, size) != 0) std::abort();
  return 0;
}
