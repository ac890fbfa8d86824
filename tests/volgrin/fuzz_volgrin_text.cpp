// Fuzz target of the Russian chain rppr and volgrin on text (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer); see
// volgrin_text_fuzz_body.h.
#include <cstdlib>

#include "tests/volgrin/volgrin_text_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (volgrin_text_fuzz::SpeakBytes(data, size) != 0) std::abort();
  return 0;
}
