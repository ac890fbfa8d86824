// The Polish transcriber's dictionaries: the exception dictionary
// (php_dict.dat, 200 rows of at most 80 characters: a key in normalised
// letters, then phoneme codes) and the chink dictionary (php_dips.dat, 400
// rows of at most 29 characters: a key, then a chunk class). Each file is
// read whole into static data segment 0, shared by the engine's tasks;
// each task splits the text into its own fixed-width rows.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"
#include "vistrel/pphon/php_transcribe.h"

inline constexpr int PHP_DICT_ROWS = 200;
inline constexpr int PHP_DICT_WIDTH = 81;
inline constexpr int PHP_DIPS_ROWS = 400;
inline constexpr int PHP_DIPS_WIDTH = 30;

// Rows of one dictionary, held in the task data.
template <int kRows, int kWidth>
struct PhpDictRows {
  char text[kRows][kWidth];
  int32_t lengths[kRows];
  int count;
  PhpRows rows() const { return {&text[0][0], lengths, count, kWidth}; }
};

// The loader handed to SycLoadStad: the file's bytes and a NUL in static
// data; 1, or 0 (reported at level 2) when the file cannot be read.
int pphp_load_dict(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
// The unloader handed to SycUnloadStad: the record forgets its data.
void pphp_unload_dict(int segment, SycStad* stad, SycProcess* engine);
// Splits text (NUL-ended) into rows of width bytes, at most capacity of
// them; returns the rows stored. A line of width characters or more is
// skipped and reported, and so are the lines beyond the capacity (level
// 2); engine may be null.
int pphp_split_lines(SycProcess* engine, const char* text, char* rows, int32_t* lengths, int capacity, int width,
                     const char* file);
