// The resource file (rsrc.dsc): dotted key paths mapped to values, mostly
// the directories and files of the engine's data.
//
// The file is read once per engine into its initialisation statics (so an
// engine started on a static-data file finds it there); modules ask for a
// value with the words of its key path and fall back to their own default
// when the file or the key is missing.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sykimpl.h"

inline constexpr int SYC_RSRC_LINE_SIZE = 320;  // line buffer, and bound of a joined key path

// One property in static data: offsets of the key and value strings and of
// the next property (0: last). The first property is the header: empty key,
// the resource directory as value.
struct SycRsrcProperty {
  int32_t key;
  int32_t value;
  int32_t next;
};
static_assert(sizeof(SycRsrcProperty) == 12, "SycRsrcProperty keeps its static-data layout");

// Reads the resource file (name: the -r value, may be null). 1 when the
// engine can go on (also without any resource file), 0 when the file exists
// but cannot be read.
int rsrc_init(SycProcess* engine, const char* name);

// The value of the key path made of the words (ended by a null pointer),
// joined with "."; null without a resource file or without such a key. An
// empty key path gives the resource directory. directory, when not null
// (SYC_PATH_SIZE bytes), receives the engine's static-data file when it uses
// one, else the resource directory.
const char* rsrc_get(SycProcess* engine, char* directory, const char* word, ...);

// The loader of the resource file (a SycStadLoader).
int rsrc_load(SycProcess* engine, int segment, SycStad* stad, intptr_t user);
