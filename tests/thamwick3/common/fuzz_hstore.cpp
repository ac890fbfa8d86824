// Fuzz target: the read-only hash-store image (clang, -DKORVEX_FUZZ=ON).
#include "tests/thamwick3/common/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzHashStoreImage(data, size); }
