// Fuzz target of the digit classifier and the date parser (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer). A fault in what the
// readers are handed stops the run.
#include <cstdlib>

#include "classify_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (classify_fuzz::ClassifyBytes(data, size) != 0) std::abort();
  return 0;
}
