// Fuzz target of the unit selection's voice files (clang, -DKORVEX_FUZZ=ON);
// see us_fuzz_bodies.h.
#include "tests/tessara/fuzz/us_fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVoiceFiles(data, size); }
