// The half-window table of the overlap-add, kept in the engine's static
// data so that every channel of an engine shares one copy.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"

// The loader argument for window lengths min..max.
constexpr intptr_t tds_window_range(int min, int max) { return (intptr_t{min} << 16) | max; }

// SycStadLoader of the window table (user: tds_window_range).
int tds_load_windows(SycProcess* engine, int segment, SycStad* stad, intptr_t user);

// The table of a loaded record when it is a table for min..max (a table
// from a static-data file is checked), else null.
const uint8_t* tds_windows(SycProcess* engine, int segment, const SycStad* stad, int min, int max);
