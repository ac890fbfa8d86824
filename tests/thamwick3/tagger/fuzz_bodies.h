// Bodies of the English tagger's fuzz targets, shared by the libFuzzer
// programs (clang, -DKORVEX_FUZZ=ON) and the corpus replay of the normal
// suite.
#pragma once

#include <cstddef>
#include <cstdint>

// Random helper records (words, punctuation, tags, comments, brackets, raw
// payloads), user exceptions and held items into the tagger module on an
// engine with the tests' lexicon.
int FuzzTaggerRecords(const uint8_t* data, size_t size);
