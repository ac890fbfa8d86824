// Bodies of the fuzz targets, shared by the libFuzzer programs and the
// corpus replay test: each takes one input and returns 0.
#pragma once

#include <cstddef>
#include <cstdint>

// The first byte chooses one of the four lexicon files (modulo 4), the rest
// replaces its content; the other three are the test lexicon's. The files
// are loaded, checked and searched for every word of the test lexicon.
int FuzzLexiconFiles(const uint8_t* data, size_t size);

// The input is a hash-store record file, opened read-only (read into static
// data, then mapped) and walked.
int FuzzHashStoreImage(const uint8_t* data, size_t size);
