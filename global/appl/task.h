// The channel description file (canaux.dsc): which modules an engine runs in
// each of its three sets (IN, SYN, OUT), how each set is scheduled, the
// external lines, the voices each channel serves and the option string of
// its modules. The description is read once into the initialisation statics.
#pragma once

#include <cstdint>

#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"

inline constexpr int SYC_DESC_SLOTS = 64;          // declaration slots
inline constexpr int SYC_DESC_LINE_SIZE = 512;     // a logical line: at most 511 characters
inline constexpr int SYC_DESC_LONG_LINE_NAME = 127;  // longer external line names are warned about

// Voice weights of a channel.
enum : int32_t { SYC_VOX_UNUSED = 0, SYC_VOX_MAIN = 1, SYC_VOX_OTHER = 2, SYC_VOX_SECONDARY = 3 };

// The channel of one set (72 words).
struct SycChannelRecord {
  int32_t task_count;
  int32_t tasks[SYC_MAX_CHANNEL_TASKS];  // module name hashes, in pipeline order
  int32_t line_name;                     // offset in the execution statics ("" standard stream), 0: none
  int32_t method;                        // transfer method of the external line
  int32_t voices[MAX_SYC_VOX];           // voice weights
  int32_t options;                       // option string, offset in the initialisation statics, 0: none
};
static_assert(sizeof(SycChannelRecord) == 72 * 4, "SycChannelRecord keeps its 72 words");

struct SycSetDesc {
  int32_t defined;
  int32_t channel_count;  // always 1
  int32_t period;
};

// The whole description (10376 bytes in static data).
struct SycChannelDesc {
  int32_t slots;                                        // SYC_DESC_SLOTS
  int32_t declarations[SYC_DESC_SLOTS][MAX_SYC_VOX];    // per declared task: smallest weight per voice
  int32_t declared[SYC_DESC_SLOTS];                     // module name hashes, -1 for a free slot
  SycSetDesc sets[SYC_SET_COUNT];
  SycChannelRecord channels[SYC_SET_COUNT];
};
static_assert(sizeof(SycChannelDesc) == 10376, "SycChannelDesc keeps its static-data layout");

// Reads the description of the engine configuration process_name (null:
// the first section that defines a set) from file_name (null: the resource
// value Syc.CanauxDsc, else "canaux.dsc"). Also builds the engine's
// SycModuleVersion table and completes its module table: declared modules
// get the plain-line callbacks they lack, the others lose their global init
// and close. Null on failure (reported).
SycChannelDesc* SycChannelDescRead(SycProcess* engine, const char* process_name, const char* file_name);

// The loader (a SycStadLoader; user: the process name as a const char*).
int SycChannelDescLoad(SycProcess* engine, int segment, SycStad* stad, intptr_t process_name);

// The declaration record of a module by name hash (its first slot), or null.
int32_t* SycChannelDescDeclaration(SycChannelDesc* desc, uint32_t hash);
// The external line name of a channel ("" for the standard stream), or null.
const char* SycChannelDescLineName(SycProcess* engine, const SycChannelRecord* channel);
// The option string of a channel, or null.
const char* SycChannelDescOptions(SycProcess* engine, const SycChannelRecord* channel);

// Hash of a module name: h = h * 32 + (signed) character, modulo 2^32.
uint32_t syc_module_hash(const char* name);
// Builds engine->versions from the descriptor texts of engine->modules (name,
// version and comment split at blanks; malloc'd). 1 or 0.
int SycModuleVersionsBuild(SycProcess* engine);
// Frees engine->versions.
void SycModuleVersionsFree(SycProcess* engine);
