// Fuzz target of the French pre-processor's scanners and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see ppf_fuzz_body.h.
#include <cstdlib>

#include "tests/seilune/fppf/ppf_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ppf_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
