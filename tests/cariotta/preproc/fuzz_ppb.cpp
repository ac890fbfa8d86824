// Fuzz target of the Brazilian Portuguese pre-processor's scanners and
// readers (built with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see
// ppb_fuzz_body.h.
#include <cstdlib>

#include "tests/cariotta/preproc/ppb_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (bppb_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
