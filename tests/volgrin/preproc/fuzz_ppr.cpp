// Fuzz target of the Russian pre-processor's scanner and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see ppr_fuzz_body.h.
#include <cstdlib>

#include "tests/volgrin/preproc/ppr_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ppr_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
