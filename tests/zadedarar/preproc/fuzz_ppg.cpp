// Fuzz target of the German pre-processor's scanners and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see ppg_fuzz_body.h.
#include <cstdlib>

#include "tests/zadedarar/preproc/ppg_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ppg_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
