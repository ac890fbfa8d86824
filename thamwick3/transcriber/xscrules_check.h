// The check of loaded rule tables, shared by the loader (after reading a
// file) and the binding (tables from a `.dat` image or shared memory).
#pragma once

#include <cstdint>

#include "thamwick3/transcriber/xscrules.h"

// Checks the tables whose root record lies at offset table of a segment
// starting at base. With limit > 0 (the bytes of the segment that hold data)
// every table, text and context must also lie inside [4, limit), aligned for
// its fields, texts and contexts terminated there; with limit 0 the extents
// are trusted (tables the loader built). Always checked: counts not
// negative, every grapheme entry's correspondence in 1..N_C with a grapheme
// of at least one byte, every rule range within 0..N_R and not reversed,
// every context number in 1..N_C and at most 15 of them, every
// correspondence's grapheme length equal to its text's. Returns null when
// the tables hold, else the section at fault: "Correspondences",
// "Graphemes", "Rules" or "RuleTable".
const char* xsc_check_tables(const uint8_t* base, int32_t table, uint32_t limit);
