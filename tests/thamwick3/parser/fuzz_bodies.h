// Bodies of the English parser's fuzz targets, shared by the libFuzzer
// programs (clang, -DKORVEX_FUZZ=ON) and the corpus replay of the normal
// suite.
#pragma once

#include <cstddef>
#include <cstdint>

// Random tag and bracket sequences through pre-parse, rebracketing and
// labelling; the brackets always balance.
int FuzzParseTags(const uint8_t* data, size_t size);
// Random helper records (tags, brackets, comments) and held items into the
// parser module on an engine.
int FuzzParserRecords(const uint8_t* data, size_t size);
