// Bodies of the unit-selection fuzz targets, also replayed over their seed
// corpora by the normal suite (test_fuzz_corpus):
//   FuzzVoiceFiles     bytes become one voice file (access matrix, crypto
//                      list, access structure, cost vectors or segmentation)
//                      of a written voice; the selection loads the voice and
//                      searches units for a fixed phrase.
//   FuzzPhonemeStream  bytes become a pattern of phonemes, pauses, helper
//                      records, marks and layer records, written once and
//                      repeated up to 4,100 items, run through pro2pro and
//                      selection.
// Both return 0.
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzVoiceFiles(const uint8_t* data, size_t size);
int FuzzPhonemeStream(const uint8_t* data, size_t size);
