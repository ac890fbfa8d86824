// Fuzz target of word transcription on the tests' lexicon and the authored
// rules (clang, -DKORVEX_FUZZ=ON); see fuzz_bodies.h.
#include "tests/thamwick3/transcriber/fuzz_bodies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzTranscribeWord(data, size); }
