// The engine instance's own state, private to the framework (global/syc and
// the services of global/appl): the fields of SycProcess, the channels and
// sets it schedules, its options, its links to the per-channel controller,
// the request buffer and the stream records. Modules never include this
// header; they see the engine through sykimpl.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>

#include "global/syc/sykimpl.h"

struct SycStaticData;    // global/syc/sycdata.h
struct SycVoice;         // global/appl/vox.h
struct SycChannelDesc;   // global/appl/task.h
struct SycMasterCtl;   // the per-channel controller's own state

// ---------------------------------------------------------------------------
// Limits of the engine's own records.
#define SYC_GO_MAX_ITEM 1800  // slots of a ring link (one always stays free)
inline constexpr int SYC_NIP_DELAY_MS = 250;     // idle time before SYC_NIP
inline constexpr int SYC_RING_HIGH_MARK = 1500;  // fill that reports "output full"
inline constexpr int SYC_RING_LOW_MARK = 300;    // fill below which an input is "drained"
// Items a ring keeps beyond its slots for a writer that wrote more in one
// step than the slots hold (the phonemes of a long sentence: a few
// thousand items at the most); 1 MiB of headers.
inline constexpr int SYC_RING_OVERFLOW_MAX = 64 * 1024;

// Periods of a set.
enum : int32_t {
  SYC_PERIOD_STANDARD = -1,  // scheduled by the exec loop
  SYC_PERIOD_PASS = -2,      // run by its upstream task
  SYC_PERIOD_EXTERN = 0,     // not run by the engine
  SYC_PERIOD_MIN = 50,       // periodic: 50 to 1000 ms
  SYC_PERIOD_MAX = 1000,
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
// null item; one slot always stays free. What a writer writes while every
// slot is taken waits in the overflow, in order, and moves into the slots
// as the reader frees them; the writer is held meanwhile (its fill counts
// the overflow), so it reads nothing more until the reader drained it.
struct SycRing {
  // Only slot 0 is set: a slot is read only once it has been written, and
  // an engine makes a ring per task link at every open of its tasks.
  SycRing() { slots[0] = SycItem{}; }
  int32_t write = 0;  // slot last written
  int32_t read = 0;   // slot last read (the reader's current item)
  SycItem slots[SYC_GO_MAX_ITEM];
  std::deque<SycItem> overflow;  // at most SYC_RING_OVERFLOW_MAX items
};

// Rings of closed tasks an engine keeps for the tasks it opens next (an
// engine that opens its tasks again, SycReopenTasks, makes no new rings).
inline constexpr int SYC_RING_SPARES = 32;
struct SycRingSpares {
  int32_t count;
  SycRing* rings[SYC_RING_SPARES];
};

inline constexpr int SYC_PAYLOAD_BLOCK_SIZE = 256;    // payloads a spare block holds
inline constexpr int SYC_PAYLOAD_SPARE_BLOCKS = 256;  // spare blocks an engine keeps at most

// Payload blocks that items gave back, reused for the next payloads of at
// most SYC_PAYLOAD_BLOCK_SIZE bytes instead of a malloc and a free each.
struct SycPayloadSpares {
  int32_t count;
  void* blocks[SYC_PAYLOAD_SPARE_BLOCKS];
};

// Master state of an engine instance (10 words).
struct SycMasterState {
  int32_t paused;
  int32_t pause_id;
  int32_t role_set[4];  // set of the synchro, mark, memo and fourth tasks (-1 none)
  int32_t role_pos[4];  // their positions (-1 none)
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

inline constexpr int SYC_REQUEST_BANK_SLOTS = 25;

// Links from an engine instance to the per-channel controller, which lives
// outside the framework (global/appl). A null entry means the controller
// is absent: messages to it are dropped, no client command arrives, and
// exec ends once no channel is left to run. The engine entry fills them
// with the controller's links; tests may replace them after init.
struct SycEngineLinks {
  // Exec start: prepares the controller (may set master_link); 1 or 0.
  int (*master_connect)(SycProcess* engine);
  // Routes a master message (tasks' notifications, the engine's answers).
  void (*master_route)(SycProcess* engine, SycMastMsg* msg);
  // Lets the controller fetch one client command.
  void (*master_poll_client)(SycProcess* engine);
  // Close: frees the controller's state.
  void (*master_release)(SycProcess* engine);
};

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
  SycPayloadSpares payload_spares;     // see syc_payload_alloc
  SycRingSpares ring_spares;           // see syc_ring_new

  // Voice table.
  SycVoice* voices;
  const char* voice_names[MAX_SYC_VOX];
  int32_t voice_current;
  char* voice_dir;

  // Module argument words built at init (owned, freed at close).
  char* open_words[SYC_SET_COUNT];
  int32_t module_argc;             // command line after the process options
  char** module_argv;

  // Switches the front modules' global options set for every channel.
  int32_t front_switches[static_cast<int>(SycFrontSwitch::count)];

  SycHost* host;                   // the channel that runs the engine; null: none

  SycEngineSwitches switches;      // set by modules' global options

  // The channel description a reusable engine keeps to open its tasks again
  // (SycInitReusable, SycReopenTasks; global/appl/sycentry.h); null otherwise.
  SycChannelDesc* reopen_desc;
};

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
