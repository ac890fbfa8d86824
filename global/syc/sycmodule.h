// The module contract: what the framework calls in a module (the six
// entries of a registry row and the external-line callbacks), the task a
// module instance runs as, and the framework services a module calls (its
// own data, option scanning, item streams, turn control).
#pragma once

#include <cstdint>

#include "global/syc/sycitem.h"

struct SycProcess;
struct SycMasterState;  // engine-private
struct SycTask;

// ---------------------------------------------------------------------------
// Limits.
#define MAX_SYC_MODULE 64  // rows of a module registry
#define MAX_SYC_VOX 36     // voices of a voice table, voice words of a channel
inline constexpr int SYC_MAX_CHANNEL_TASKS = 32;
inline constexpr int SYC_MSG_BUFFER_SIZE = 536;  // one formatted message
inline constexpr int SYC_TEXT_LINE_SIZE = 2048;  // item text form line
inline constexpr int SYC_PATH_SIZE = 260;        // paths kept by the engine

// Task scheduling modes (task mode and sub-mode), scoped: the bare names
// would collide with other units' constants.
namespace SycTaskMode {
enum : int32_t {
  STANDARD = 0,
  CONTINUE = 1,
  PASS = 2,
  PAUSE = 3,
};
}  // namespace SycTaskMode

// Sets.
enum : int32_t { SYC_SET_IN = 0, SYC_SET_SYN = 1, SYC_SET_OUT = 2, SYC_SET_COUNT = 3 };

// Status bits of a task (bits below 16 are end codes passed with SYC_FIN).
enum : uint32_t {
  SYC_ST_FAULT = 0x10,     // stops the task's input and output
  SYC_ST_OUTPUT = 0x20,    // output fault
  SYC_ST_INPUT = 0x40,     // input fault or lost input
  SYC_ST_STOP_MASK = 0xFFFFFFF0u,  // any bit of 16 or more stops reading and writing
};

// Roles bits given to SycOpen.
enum : int32_t {
  SYC_ROLE_SYNCHRO = 1,
  SYC_ROLE_MARK = 2,
  SYC_ROLE_MEMO = 4,
  SYC_ROLE_FOURTH = 8,
};

// Interrupt codes of a module's intr entry.
enum : int32_t {
  SYC_INT_SYNCHRO = 0,
  SYC_INT_MARK = 1,
  SYC_INT_PAUSE = 2,
  SYC_INT_RESUME = 3,
  SYC_INT_PARAM = 4,
  SYC_INT_MEMO = 5,
  SYC_INT_CLEAR = 6,
  SYC_INT_RESET = 7,
  SYC_INT_ANSWER = 8,
};

// ---------------------------------------------------------------------------
// Module entries.
using SycInitGblFn = int (*)(int32_t* declaration, int argc, char** argv, SycProcess* engine);
using SycOpenFn = int (*)(SycTask* task, int32_t* voices, int argc, char** argv, SycProcess* engine);
using SycExecFn = int (*)(SycTask* task);
using SycCloseFn = int (*)(SycTask* task);
using SycCloseGblFn = int (*)();
using SycIntrFn = int (*)(SycTask* task, int code, void* argument);

// External-line callbacks, in the registry's order.
using SycLineInOpenFn = void* (*)(SycTask* task, const char* name);
using SycLineInCloseFn = void (*)(SycTask* task, void* stream);
using SycLineReadItemFn = SycItem (*)(SycTask* task, void* stream);
using SycLineReadDataFn = int (*)(SycTask* task, void* stream, int n, void* buffer);
using SycLineOutOpenFn = void* (*)(SycTask* task, const char* name);
using SycLineOutCloseFn = void (*)(SycTask* task, void* stream);
using SycLineWriteItemFn = int (*)(SycTask* task, void* stream, SycItem item);

// One row of the module registry.
struct SycModuleDesc {
  SycInitGblFn init_gbl;
  SycOpenFn open;
  SycExecFn exec;
  SycCloseFn close;
  SycCloseGblFn close_gbl;
  SycIntrFn intr;
  const char* text;  // descriptor text: code, then version, date, role
  SycLineInOpenFn line_in_open;
  SycLineInCloseFn line_in_close;
  SycLineReadItemFn line_read_item;
  SycLineReadDataFn line_read_data;
  SycLineOutOpenFn line_out_open;
  SycLineOutCloseFn line_out_close;
  SycLineWriteItemFn line_write_item;
};

// Name, version and comment of one row of an engine's registry copy.
struct SycModuleVersion {
  char* name;
  char* version;
  char* comment;
  uint32_t hash;  // h = h * 32 + (signed) character, over the name
};

// A module's row from its six entries and its descriptor text (no
// external-line callbacks).
SycModuleDesc syc_module_row(const char* text, SycInitGblFn init_gbl, SycOpenFn open, SycExecFn exec,
                             SycCloseFn close, SycCloseGblFn close_gbl, SycIntrFn intr);
// The row of a module not present in this build: its tasks refuse to open.
SycModuleDesc syc_absent_module(const char* text);

// ---------------------------------------------------------------------------
// One module instance in a channel.
struct SycTask {
  void* data;                     // the module's own data (SycOpen)
  SycModuleDesc* module;          // the engine's copy of the registry row
  const char* module_text;        // module name used by traces
  int32_t roles;
  int32_t set;                    // SYC_SET_IN, SYC_SET_SYN, SYC_SET_OUT
  int32_t channel;                // always 0
  int32_t position;               // place in the channel, from 0
  SycMasterState* master;         // first word: pause flag
  int32_t input_idle;
  int32_t items_read;             // SycGet calls this turn
  int32_t items_written;          // SycPut calls since the last pass or clear
  int32_t go_count;               // SykGo calls this turn
  int32_t passes;                 // SykPass calls this turn
  int32_t go_limit;               // -1 none
  int32_t pass_limit;             // -1 none
  int32_t flushes;
  int32_t starvations;
  int32_t fins;
  uint32_t status;
  int32_t no_limit;
  int32_t sub_mode;
  int32_t mode;
  int32_t watch_input;
  int32_t in_method;
  void* in_stream;                // SycFdStream*, SycRing* or the line's own state
  int32_t in_state;               // -1 closed, else the pending payload count
  int32_t out_method;
  void* out_stream;               // SycRing* or the line's own state
  int32_t out_fd;                 // descriptor of methods 0, 2 and 3
  int32_t out_state;              // -1 closed, 0 open
  SycExecFn next_exec;            // exec entry that SykPass calls
  SycTask* next_task;
  SycProcess* engine;
  // 1 while the task is in mode PASS because its output ring reached the
  // high mark (SycPut): it goes on by itself once the ring has drained.
  int32_t flow_held;
};

// ---------------------------------------------------------------------------
// Module services.
void* SycOpen(SycTask* task, int size, int roles);
void* SycData(SycTask* task);
void SycClose(SycTask* task);
int SycGetOpt(SycProcess* engine, int argc, char** argv, int* index);

// ---------------------------------------------------------------------------
// Item streams.
int SykOpenIn(SycTask* task, const char* name);
int SykOpenOut(SycTask* task, const char* name);
void SykCloseIn(SycTask* task);
void SykCloseOut(SycTask* task);
int SycSetInputMethod(SycTask* task, int on);
int SycSetOutputMethod(SycTask* task, int on);

SycItem SycGet(SycTask* task);
int SycRead(SycTask* task, void* buffer, int n);
int SycKeep(SycTask* task, SycItem* item);
void SycRelease(SycTask* task, SycItem* item);
void SycPurge(SycTask* task, int depth);

int SycTake(SycTask* task, SycItem* item);
int SycTrunc(SycTask* task, SycItem* item, int n);
int SycPut(SycTask* task, SycItem* item);
void SycPutFin(SycTask* task, int code);
int SycPutRoom(SycTask* task, int* second);

// ---------------------------------------------------------------------------
// Turn control.
enum : int32_t { SYK_GO_ITEM = 0, SYK_GO_PASS = 2, SYK_GO_END = 3 };
int SykGo(SycProcess* engine, SycTask* task);
void SykStarved(SycTask* task);
void SykFlushed(SycTask* task);
void SykPass(SycTask* task);
int SykEnd(SycTask* task);
void SykClear(SycTask* task);
void SykWakePeriodic(SycProcess* engine);
