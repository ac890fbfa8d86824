// Fuzz target of the English pre-processor's scanners and readers (built
// with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see tkz_fuzz_body.h.
#include <cstdlib>

#include "tests/thamwick3/preproc/tkz_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (tkz_fuzz::ScanBytes(data, size) != 0) std::abort();
  return 0;
}
