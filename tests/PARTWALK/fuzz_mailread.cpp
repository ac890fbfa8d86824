// Fuzz target of one mail reading path (built with -DKORVEX_FUZZ=ON and
// clang; KVX_FUZZ_BODY names the body of mailread_fuzz.h).
#include "mailread_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return mailread_fuzz::KVX_FUZZ_BODY(data, size);
}
