// Bodies of the frame codec's fuzz targets, shared by the libFuzzer programs
// (-DKORVEX_FUZZ=ON) and the corpus replay test. Each returns 0.
#pragma once

#include <cstddef>
#include <cstdint>

// Frames against a valid table set: byte 0 gives the frame count (1 to 8),
// then 8 category bytes a frame, then the frames' 32 bytes each (missing
// bytes are 0).
int FuzzCmpFrames(const uint8_t* data, size_t size);
// Side-file texts: the input cut at its 0 bytes; piece k (when not empty)
// replaces file k of the codec's ten (descriptor, QMLT, QNF, QRms, Huffman
// MLT, Huffman RMS, QVec 1, QVec 2, noise, sequence); the codec is then
// opened and, when it opens, decodes a few frames.
int FuzzCmpSideFiles(const uint8_t* data, size_t size);
