// Chief header of the engine framework.
//
// An engine instance (SycProcess) runs a pipeline of module instances
// (SycTask) in three sets of channels (IN, SYN, OUT). Tasks pass items
// (SycItem) to one another through item streams chosen by a transfer method
// (descriptors, external lines, rings). This header declares the item, the
// streams, the task, the module contract, the engine instance, the master
// messages exchanged with the per-channel controller, and the framework API
// offered to modules (Syc... / Syk...).
//
// The engine is procedural: plain structs, tables of function pointers,
// integer results. Records that stay in memory keep the field order of their
// description but use natural sizes (pointers, 64-bit value words).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "global/syc/sycitems.h"

struct SycProcess;
struct SycTask;
struct SycModuleDesc;
struct SycStaticData;  // global/syc/sycdata.h
struct SycVoice;       // global/appl/vox.h
struct SycMasterCtl;   // the per-channel controller's own state
struct EngineBridge;   // the server side of one engine channel

// ---------------------------------------------------------------------------
// Limits.
#define MAX_SYC_MODULE 64     // rows of a module registry
#define MAX_SYC_VOX 36        // voices of a voice table, voice words of a channel
#define SYC_GO_MAX_ITEM 1800  // slots of a ring link (one always stays free)
inline constexpr int SYC_MAX_CHANNEL_TASKS = 32;
inline constexpr int SYC_MSG_BUFFER_SIZE = 536;  // one formatted message
inline constexpr int SYC_TEXT_LINE_SIZE = 2048;  // item text form line
inline constexpr int SYC_PATH_SIZE = 260;        // paths kept by the engine
inline constexpr int SYC_NIP_DELAY_MS = 250;     // idle time before SYC_NIP
inline constexpr int SYC_RING_HIGH_MARK = 1500;  // fill that reports "output full"
inline constexpr int SYC_RING_LOW_MARK = 300;    // fill below which an input is "drained"

// ---------------------------------------------------------------------------
// The item header.
//
// 8 bytes outside the process (16-bit kind, 16-bit signed length, 32-bit
// value); in memory the value field is pointer-sized and holds either a
// 32-bit value (sign-extended) or the payload's address.
// length 0: no payload, value is the item's value;
// length > 0: a payload of that many bytes the item does not own;
// length < 0: a payload of -length bytes the item owns.
struct SycItem {
  int16_t kind;
  int16_t length;
  intptr_t value;
};

inline SycItem SycItemMake(int16_t kind, int32_t value) {
  return SycItem{kind, 0, static_cast<intptr_t>(value)};
}
inline SycItem SycItemWithPayload(int16_t kind, int16_t length, const void* payload) {
  return SycItem{kind, length, reinterpret_cast<intptr_t>(payload)};
}
// The 32-bit value of an item without payload.
inline int32_t SycItemValue(const SycItem& item) { return static_cast<int32_t>(item.value); }
// The payload address of an item with a payload (null when none).
inline uint8_t* SycItemPayload(const SycItem& item) {
  return reinterpret_cast<uint8_t*>(item.value);
}
// The payload size, whoever owns it.
inline int SycItemSize(const SycItem& item) {
  return item.length < 0 ? -static_cast<int>(item.length) : item.length;
}

// Wire sizes of the item header.
inline constexpr int SYC_ITEM_WIRE_SIZE = 8;   // kind, length, value
inline constexpr int SYC_ITEM_WIRE_HEAD = 4;   // kind, length (payload follows)

// ---------------------------------------------------------------------------
// Transfer methods (numbers are those of the channel description file).
enum : int32_t {
  SYC_ITF_FD = 0,       // descriptor, regular file
  SYC_ITF_FD_NREG = 1,  // descriptor, not a regular file
  SYC_ITF_NBLK = 2,     // descriptor, non-blocking reads ("syc_nblk")
  SYC_ITF_FD_NONE = 3,  // descriptor record, nothing opened
  SYC_ITF_EXT = 10,     // external line (the module's line callbacks)
  SYC_ITF_BUFT = 50,    // ring between two tasks of one engine
  SYC_ITF_NULL = 99,    // nothing read, writes dropped
};

// Engine time: seconds and milliseconds.
struct SycTime {
  int64_t sec;
  int32_t ms;
};

// One descriptor input.
struct SycFdStream {
  int32_t fd;            // -1 before opening; 0 for standard input
  int32_t idle_state;    // 0 data seen, 1 waiting since deadline, 2 idle reported
  SycTime deadline;      // when a wait turns into SYC_NIP
  int32_t same_order;    // 1 native order, 0 after SYC_C_BOUT 0
  SycItem pending;       // other byte order: the current item, payload read and converted
};

// A ring link between two tasks: item headers only; slot 0 starts with a
// null item; one slot always stays free.
struct SycRing {
  int32_t write;  // slot last written
  int32_t read;   // slot last read (the reader's current item)
  SycItem slots[SYC_GO_MAX_ITEM];
};

// ---------------------------------------------------------------------------
// Task scheduling modes (task mode and sub-mode).
enum SycTaskMode : int32_t {
  STANDARD = 0,
  CONTINUE = 1,
  PASS = 2,
  PAUSE = 3,
};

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
// Module contract.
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

// ---------------------------------------------------------------------------
// Master state of an engine instance (10 words).
struct SycMasterState {
  int32_t paused;
  int32_t pause_id;
  int32_t role_set[4];  // set of the synchro, mark, memo and fourth tasks (-1 none)
  int32_t role_pos[4];  // their positions (-1 none)
};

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
};

// One channel of a set.
struct SycChannel {
  int32_t task_count;             // 0 for a channel naming "null" alone
  int32_t activity;               // 0 not scheduled, 1 active, 2 last active, <0 stopped
  SycTime next_run;               // periodic sets
  SycTask* tasks[SYC_MAX_CHANNEL_TASKS];
  char* line_name;                // external line name (null: none)
  int32_t voices[MAX_SYC_VOX];    // voice weights of the channel
};

struct SycSet {
  int32_t period;                 // -1 standard, -2 pass, 0 not run, 50..1000 periodic
  SycChannel* channel;
};

// Process options (pointers into the command line).
struct SycProcessOptions {
  const char* process_name;       // -P
  const char* desc_name;          // -p
  const char* rsrc_file;          // -r
  const char* channel_file;       // -c
  const char* voice_file;         // -v
  const char* use_data;           // -d: a file, "shm", or empty
  const char* build_data;         // -s: a file or empty
  long numbers[2];                // -s sizes or -d shm identifiers
  const char* in_line;            // -i
  const char* out_line;           // -o
  int32_t version_list;           // -w
};

// ---------------------------------------------------------------------------
// Master messages between the tasks, the engine and the controller.
inline constexpr int SYC_MAST_HEADER = 40;
inline constexpr int SYC_MAST_PAYLOAD = 272;
inline constexpr int SYC_MAST_SIZE = SYC_MAST_HEADER + SYC_MAST_PAYLOAD;  // 312

enum : int16_t {
  SYC_MSG_NUL = -2,
  SYC_MSG_RAK = -1,
  SYC_MSG_ACK = 0,
  SYC_MSG_RQT = 1,
  SYC_MSG_CMD = 2,
};

enum : int16_t {
  SYC_MSG_DBGIT = 0,
  SYC_MSG_DEBUG = 1,
  SYC_MSG_SYNCHRO = 2,
  SYC_MSG_MARK = 3,
  SYC_MSG_PAUSE = 4,
  SYC_MSG_REPRISE = 5,
  SYC_MSG_PARAM = 6,
  SYC_MSG_MEMO = 7,
  SYC_MSG_MODE = 8,
  SYC_MSG_SMOD = 9,
  SYC_MSG_PURGE = 10,
  SYC_MSG_CFLUX = 11,
  SYC_MSG_FLUXM = 12,
  SYC_MSG_FLUSW = 13,
  SYC_MSG_FIN = 15,
  SYC_MSG_STOP = 16,
  SYC_MSG_NOTIF = 17,
  SYC_MSG_RETOUR = 18,
  SYC_MSG_EPELLATION = 22,
  SYC_MSG_CINIT = 24,
  SYC_MSG_SWITCH1 = 27,
  SYC_MSG_SWITCH2 = 28,
};

// The master message record (little-endian host layout, 312 bytes).
struct SycMastMsg {
  int32_t length;     // 40 plus the payload
  int16_t path;
  int16_t reply_to;
  int16_t dest;
  int16_t dest_alt;
  int16_t task_set;
  int16_t task_pos;
  int16_t result;
  int16_t msg_class;  // SYC_MSG_NUL ... SYC_MSG_CMD
  int16_t ack;
  int16_t type;
  int16_t code;
  int16_t seq;
  int32_t stamp[3];
  uint8_t payload[SYC_MAST_PAYLOAD];
};
static_assert(sizeof(SycMastMsg) == SYC_MAST_SIZE, "master message layout");
static_assert(offsetof(SycMastMsg, payload) == SYC_MAST_HEADER, "master message header");

inline constexpr int SYC_REQUEST_BANK_SLOTS = 25;

// Links from an engine instance to the parts that live outside the
// framework: the per-channel controller and the server bridge. A null entry
// means the part is absent. SycMain fills them from SycEngineLinksDefault()
// (sycmaster_link.cpp); tests may replace them after init.
struct SycEngineLinks {
  // Exec start: prepares the controller (may set master_link); 1 or 0.
  int (*master_connect)(SycProcess* engine);
  // Routes a master message (tasks' notifications, the engine's answers).
  void (*master_route)(SycProcess* engine, SycMastMsg* msg);
  // Lets the controller fetch one client command.
  void (*master_poll_client)(SycProcess* engine);
  // Close: frees the controller's state.
  void (*master_release)(SycProcess* engine);
  // One pass of the audio output (flags bit 0), at every SykGo.
  int (*service_audio)(SycProcess* engine, int flags);
};
const SycEngineLinks* SycEngineLinksDefault();

// ---------------------------------------------------------------------------
// The engine instance.
//
// Voice table: the table itself lives in static data; the instance holds a
// pointer to it (voices), the count of named leading entries, a pointer to
// each name, the current voice and the voice directory.
struct SycProcess {
  char* name;                      // argv[0], or a copy of the process name
  int32_t voice_count;
  int32_t debug;                   // -g
  int32_t item_trace;              // -f
  int32_t on_demand;
  SycTime clock;                   // last time read
  int32_t running;                 // 1 while exec runs

  // Static data: segment bases (offsets stored in static data are relative
  // to them) and the static-data state (sycdata.h).
  uint8_t* stad_base[2];
  SycStaticData* stad;

  // Master link (-u, -a) and two further descriptors.
  int32_t master_fd[2];            // -1 when none
  char* master_name[2];            // null when none
  int32_t master_fd_owned[2];      // 1 only for descriptors the engine opened itself
  int32_t extra_fd[2];

  SycModuleDesc* modules;          // the engine's copy of the registry
  int32_t module_count;
  SycModuleVersion* versions;

  FILE* msg;                       // message stream; null: nowhere
  int32_t msg_owned;               // 1 when opened from a file by the engine
  SycTime start_time;
  int32_t building;                // only builds a static-data file

  SycSet sets[SYC_SET_COUNT];
  int32_t last_set;                // standard set picked last by the exec loop

  int32_t scheduler_enabled;
  int32_t periodic_sets;
  int32_t master_link;
  int32_t master_poll_due;
  int32_t periodic_due;
  int32_t tick_period;             // ms
  int32_t delay_allowance;         // ms

  // The per-channel controller.
  SycMasterCtl* master_ctl;
  int32_t client_commands;         // client commands enabled
  SycEngineLinks links;

  // Request buffer: two banks filled alternately by the controller.
  SycMastMsg (*requests)[SYC_REQUEST_BANK_SLOTS];  // [2][25]
  int32_t request_count[2];
  int32_t request_bank;            // bank being filled
  int32_t requests_pending;

  SycProcessOptions* options;
  const char* error_file;          // -e
  int32_t requests_processed;

  SycTask* traced_get;             // last task traced by SycGet
  SycTask* traced_go;              // by SykGo
  SycTask* traced_end;             // by SykEnd
  char time_text[32];

  int32_t opt_arg;                 // SycGetOpt state
  int32_t opt_pos;

  SycMasterState* mstate;
  SycTime next_tick;

  char short_name[16];             // module_short_name
  char kind_name[16];              // item_kind_name of an unnamed kind
  char text_line[SYC_TEXT_LINE_SIZE];  // item_to_text line

  // Voice table.
  SycVoice* voices;
  const char* voice_names[MAX_SYC_VOX];
  int32_t voice_current;
  char* voice_dir;

  // Module argument words built at init (owned, freed at close).
  char* open_words[SYC_SET_COUNT];
  int32_t module_argc;             // command line after the process options
  char** module_argv;

  EngineBridge* bridge;            // first word: the bridge's running flag
};

// ---------------------------------------------------------------------------
// Messages.
enum : int32_t {
  SYC_LVL_FONCTION = 0,
  SYC_LVL_TRACE = 1,
  SYC_LVL_ATTENTION = 2,
  SYC_LVL_INTERVENTION = 3,
  SYC_LVL_PERTE = 4,
  SYC_LVL_FATALE = 5,
  SYC_LVL_ERREUR = 6,
  SYC_LVL_MESSAGE = 9,
};

int SycMsg(SycProcess* engine, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void SycMsgWhere(SycTask* task, const char* file, int line);

// ---------------------------------------------------------------------------
// Engine entry: flags 1 init, 2 exec, 4 close (combined). 0 success, 1 when
// init failed.
enum : int32_t { SYC_MAIN_INIT = 1, SYC_MAIN_EXEC = 2, SYC_MAIN_CLOSE = 4 };
int SycMain(int argc, char** argv, int flags, SycProcess** engine, EngineBridge* bridge);

// Runs SycMain on a registry other than the built-in one (tests, tools).
int SycMainWithRegistry(int argc, char** argv, int flags, SycProcess** engine,
                        EngineBridge* bridge, const SycModuleDesc* registry, int rows);

// The built-in module registry and its row count (last row "null").
const SycModuleDesc* SycRegistry();
int SycRegistryRows();

// ---------------------------------------------------------------------------
// Module services.
void* SycOpen(SycTask* task, int size, int roles);
void* SycData(SycTask* task);
void SycClose(SycTask* task);
int SycGetOpt(SycProcess* engine, int argc, char** argv, int* index);
int SycNotifyMaster(SycTask* task, int code, int ack, int type, int length, const void* payload);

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

// ---------------------------------------------------------------------------
// Master requests (engine side of the request buffer).
//
// master_queue_request appends a copy of a message to the bank being filled
// (a full bank keeps overwriting its last slot); DBGIT and DEBUG requests are
// executed at once, other types mark a master poll due.
void master_queue_request(SycProcess* engine, const SycMastMsg* msg);
// Switches the banks and processes every message of the bank just closed.
void SycProcessRequests(SycProcess* engine);
// Processes one message; returns the running flag.
int SycProcessRequest(SycProcess* engine, SycMastMsg* msg);
// The task table (engine name, pause state, every task's modes).
void SycPrintTaskTable(SycProcess* engine);
// One master message as a trace (label "Mast>Syc", "Syc     ", "Syc>Mast" ...).
void SycTraceMastMsg(SycProcess* engine, const char* label, const SycMastMsg* msg);

// ---------------------------------------------------------------------------
// Engine clock.
void SycClockRead(SycProcess* engine);
