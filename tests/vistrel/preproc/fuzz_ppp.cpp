// Fuzz target of the Polish pre-processor's scanners and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see ppp_fuzz_body.h.
#include <cstdlib>

#include "tests/vistrel/preproc/ppp_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ppp_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
