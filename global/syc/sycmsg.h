// Messages of the engine: the message function every engine unit reports
// through (never standard output or standard error), and the master
// messages that tasks, the engine and the per-channel controller exchange.
#pragma once

#include <cstddef>
#include <cstdint>

struct SycProcess;
struct SycTask;

// Message levels.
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

// Writes a message to the engine's message stream (the -e file).
int SycMsg(SycProcess* engine, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The origin note of the next message: the task and the source position.
void SycMsgWhere(SycTask* task, const char* file, int line);

// ---------------------------------------------------------------------------
// Master messages.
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

// A task's message to the per-channel controller (type, code, ack and a
// payload of at most SYC_MAST_PAYLOAD bytes). 1.
int SycNotifyMaster(SycTask* task, int code, int ack, int type, int length, const void* payload);
