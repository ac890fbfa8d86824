// Fuzz target of the Polish transcriber's dictionary splitter and its
// transcription (built with -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer);
// see php_fuzz_body.h.
#include <cstdlib>

#include "tests/vistrel/pphon/php_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (php_fuzz::TranscribeBytes(data, size) != 0) std::abort();
  return 0;
}
