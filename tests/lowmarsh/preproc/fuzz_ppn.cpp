// Fuzz target of the Dutch pre-processor's scanners (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see ppn_fuzz_body.h.
#include <cstdlib>

#include "tests/lowmarsh/preproc/ppn_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (pnld_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
