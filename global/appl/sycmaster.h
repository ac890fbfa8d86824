// The per-channel controller (Sycmaster) of an engine instance.
//
// The controller stands between the client (commands fetched from the
// engine bridge), the engine's tasks (driven with master requests queued in
// the instance's request bank and executed between turns) and the
// application (answers and notifications sent back through the bridge).
// For each of the three stream sets it keeps one path record with a state
// and a mode, and turns client commands such as replay, spelling and
// where-am-I into short conversations with the engine: pause, ask for the
// current mark, memorise, switch the tasks' reading mode, and come back to
// normal reading when the mode ends.
//
// Every message goes through master_route; the routing tables pick a
// handler by the addressee, the message class, the path's state and the
// message type. The controller runs on its engine instance's thread only.
#pragma once

#include <cstdint>

#include "global/syc/sycengine.h"

// Message types without a name of their own in the framework header.
enum : int16_t {
  SYC_MSG_TYPE14 = 14,
  SYC_MSG_EPEL_AVANT = 19,    // spelling: one step forward
  SYC_MSG_TYPE20 = 20,
  SYC_MSG_TYPE21 = 21,
  SYC_MSG_OU_SUIS_JE = 23,    // where-am-I: answered by a NOTIF carrying the mark
  SYC_MSG_TYPE25 = 25,
  SYC_MSG_TYPE26 = 26,
  SYC_MSG_FIN_RETOUR = 29,    // answer to the client when a replay has ended
};
inline constexpr int SYC_MSG_TYPE_MAX = 28;  // higher types are dropped by the router

// Path states.
enum SycPathState : int32_t {
  SYC_PATH_INIT = 0,
  SYC_PATH_BASE = 1,
  SYC_PATH_REPLAY = 2,
  SYC_PATH_SPELL = 3,
  SYC_PATH_HOLD = 4,
  SYC_PATH_REPLAY_1 = 5,
  SYC_PATH_SPELL_1 = 6,
  SYC_PATH_REPLAY_2 = 7,
  SYC_PATH_SPELL_2 = 8,
  SYC_PATH_GUIDE = 9,
  SYC_PATH_NO_FACLT = 10,
  SYC_PATH_FIN = 11,
  SYC_PATH_STATE_COUNT = 12,
};

// Path modes (0 means the record is free).
enum SycPathMode : int32_t {
  SYC_PMODE_FREE = 0,
  SYC_PMODE_HOLD = 1,
  SYC_PMODE_STANDARD = 2,
  SYC_PMODE_PASS = 3,
  SYC_PMODE_PAUSE = 4,
  SYC_PMODE_REPLAY = 5,
  SYC_PMODE_JUMP = 6,
  SYC_PMODE_RAPIDE_AV = 7,
  SYC_PMODE_RAPIDE_AR = 8,
  SYC_PMODE_EPELLATION = 9,
  SYC_PMODE_REPLAY_AFTER = 10,
  SYC_PMODE_COUNT = 11,
};

// Switch slot of a path.
enum : int32_t { SYC_SWITCH_NONE = 0, SYC_SWITCH_STORED = 1, SYC_SWITCH_RUNNING = 2 };

inline constexpr int SYC_STREAM_NAME_SIZE = 128;

// A named stream of the instance (its input or output line) and the path it
// is bound to.
struct SycStreamEntry {
  int32_t bound_set;  // 0 unbound
  int32_t path;       // path index within the set
  char name[SYC_STREAM_NAME_SIZE];
};

// The path record of one stream set.
struct SycPath {
  int32_t stream_id;
  int32_t source_index;  // -1 none
  int32_t sink_index;    // -1 none
  int32_t previous;      // previous path of the set, -1 none
  int32_t restore_state;
  int32_t creator_reply_to;
  int16_t creator_code;
  int32_t replay_stamp[3];  // last replay or spelling command
  int32_t replay_memo;      // memo handle of the replay, 0 none
  int32_t saved_state;
  int32_t client_reply_to;
  int16_t client_code;
  int32_t where_stamp[3];  // last where-am-I request
  int32_t spell_memo;
  int32_t where_state;  // state saved by a where-am-I
  int32_t where_key;    // first payload word of the where-am-I request
  int32_t mark_counter;
  int32_t memo_valid;
  int16_t awaited_seq;
  int32_t state;
  int32_t mode;
  int32_t paused;
  int32_t set;  // the stream set this record belongs to
  // Switch slot.
  int32_t switch_state;
  int16_t sw_reply_to;
  int16_t sw_dest_alt;
  int16_t sw_task_set;
  int16_t sw_task_pos;
  int16_t sw_code;
  int16_t sw_seq;
  int32_t sw_length;
  uint8_t sw_payload[SYC_MAST_PAYLOAD];
};

// The controller's state (SycProcess::master_ctl).
struct SycMasterCtl {
  SycStreamEntry source;
  SycStreamEntry sink;
  SycPath paths[SYC_SET_COUNT];
  int32_t active;
  int32_t cinit_seen;
  int16_t seq;
  // Where messages for the application go; the engine bridge by default.
  void (*to_application)(SycProcess* engine, const SycMastMsg* msg);
  // Requests refused because the request bank was full, kept to be answered
  // (as failed) at the next client poll.
  int32_t refused_count;
  SycMastMsg refused[SYC_REQUEST_BANK_SLOTS];
};

// Exec start: creates the controller's state and its paths; client commands
// are enabled when the instance has a host (its channel). 1, or 0 when the state
// cannot be allocated.
int master_connect(SycProcess* engine);
// Frees the controller's state.
void master_release(SycProcess* engine);
// Clears the paths, names the source and sink entries after the IN and OUT
// external lines and creates set 2's path in state BASE, mode STANDARD.
void master_init_paths(SycProcess* engine);

// One client command from the bridge, stamped with the current time.
void master_poll_client(SycProcess* engine);
// Builds the command message of a client command character and routes it.
// stamp: seconds, milliseconds | time zone << 16, daylight flag.
void master_client_command(SycProcess* engine, int command, int value, const int32_t stamp[3]);
// The single entry of every message: client commands, task notifications
// and the engine's answers. The message's class is SYC_MSG_NUL afterwards.
void master_route(SycProcess* engine, SycMastMsg* msg);
// Answers a message when its sender asked for an answer.
void master_reply(SycProcess* engine, SycMastMsg* msg);

// Paths: the new path index or -1; the previous path index or -1; the number
// of live paths (-1 when none is live and no master link end -a exists).
int path_create(SycProcess* engine, int reply_to, int set, const char* source, const char* sink, int code,
                int awaited_seq);
int path_release(SycProcess* engine, int set);
int path_count(SycProcess* engine);

// Names of states, modes and task sub-modes as traced.
const char* master_state_name(int state);
const char* master_mode_name(int mode);
const char* master_submode_name(int submode);
