// Fuzz target of the prosody's data files (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer); see psd_fuzz_body.h.
#include <cstdlib>

#include "tests/cariotta/prosod/psd_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (psd_fuzz::RunFiles(data, size) != 0) std::abort();
  return 0;
}
