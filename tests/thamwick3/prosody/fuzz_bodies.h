// Body of the prosody module's fuzz target, shared by the libFuzzer program
// (clang, -DKORVEX_FUZZ=ON) and the corpus replay of the normal suite.
#pragma once

#include <cstddef>
#include <cstdint>

// Random helper records (words with transcriptions holding stray brackets,
// marks and separators, brackets, punctuation, raw payloads), kept items,
// voice changes and interrupts into the prosody module.
int FuzzProsodyRecords(const uint8_t* data, size_t size);
