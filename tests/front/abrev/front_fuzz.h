// Bodies of the fuzz targets of the abbreviation and exception loaders,
// shared by the libFuzzer programs (-DKORVEX_FUZZ=ON) and the replay tests
// of their corpora and of a fixed-seed set of hostile files. Each returns 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The bytes as an abbreviation file: loaded, then words (fixed ones and
// pieces of the file) expanded through the table.
int FuzzAbrevFile(const uint8_t* data, size_t size);
// The bytes as a user dictionary: loaded into static data and into a heap
// block, then looked up and the codes of the entries found read.
int FuzzExceptFile(const uint8_t* data, size_t size);
// The bytes as preloaded static data: bytes 0-3 and 4-7 are the offsets of
// an abbreviation table and a dictionary inside them; both are bound (and
// refused when they do not fit) and looked up.
int FuzzStadTables(const uint8_t* data, size_t size);

// Hostile text files made from fragments of both formats (no tab, long
// lines, 0x7F, many "##", unclosed brackets, odd coding tags, random
// bytes), the same for a given seed.
std::vector<std::string> HostileFiles(unsigned seed, int count);
