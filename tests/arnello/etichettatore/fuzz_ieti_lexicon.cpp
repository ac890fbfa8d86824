// Fuzz target of the Italian tagger's lexicon loader and lookup (built with
// -DKORVEX_FUZZ=ON and clang: -fsanitize=fuzzer).
#include "tests/arnello/etichettatore/ieti_fuzz_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return ieti_test::FuzzLexicon(data, size); }
