// The body of the corpus-file fuzz target: the bytes go through the three
// readers of a recorded corpus (WAVE, phone labels, track of frame times).
#pragma once

#include <cstddef>
#include <cstdint>

int FuzzCorpusFiles(const uint8_t* data, size_t size);
