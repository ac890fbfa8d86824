// Fuzz target of one mail text service (built with -DKORVEX_FUZZ=ON and
// clang; KVX_FUZZ_BODY names the body of mailtext_fuzz.h).
#include "mailtext_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return mail_fuzz::KVX_FUZZ_BODY(data, size); }
