// Fuzz target of the Spanish pre-processor's scanners and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see pps_fuzz_body.h.
#include <cstdlib>

#include "tests/sierrano/preproc/pps_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (spps_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
