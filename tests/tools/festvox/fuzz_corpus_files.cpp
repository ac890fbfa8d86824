// Fuzz target of the recorded-corpus readers (built with -DKORVEX_FUZZ=ON
// and clang: -fsanitize=fuzzer); its seed corpus is data/fuzz_corpus_files.
#include "tests/tools/festvox/fuzz_corpus_body.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzCorpusFiles(data, size); }
