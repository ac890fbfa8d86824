// The part of an engine channel that the server thread serving its
// connection and the channel's engine thread share, and the locks the engine side takes.
//
// The server half (CEngineChannel) writes client text, commands and
// parameters; the engine half is used by the text input module (text), the
// per-channel controller (commands and parameter notifications) and the
// audio output module (audio, events, client flow control).
//
// Ownership: the channel owns every object of the bridge (both locks and
// both events). They are created with the channel and freed by its
// destructor after the engine thread has been joined, so neither side ever
// sees one of them appear or disappear while the other may use it.
//
// Locks: the text lock guards the text fields, the idle state, the status
// bits, the parameter copies and the command ring; the channel lock guards
// the notification sink and is held for the whole of every notification the
// engine thread sends. Whenever both are needed the text lock is taken
// first.
#pragma once

#include <atomic>
#include <cstdint>

#include "global/syc/rtshared.h"

class critsec;
class CSpeechNotifySink;
class IAudioOut;
struct EngineEvent;

inline constexpr int kBridgeRingSlots = 10;  // one slot always stays empty

// Idle state: commands posted and not yet fetched / no command pending.
inline constexpr int kBridgeCommandsPending = 0;
inline constexpr int kBridgeIdle = 2;
// Status bit: a text has been handed to the engine and is not finished.
inline constexpr int kBridgeSpeaking = 4;

struct BridgeCommand {
  int command;
  int value;
};

struct EngineBridge {
  // 1 once the engine runs with a notification sink; until then the server
  // half refuses text and commands. Read by the server side without a lock.
  std::atomic<int32_t> running;
  int other_notify_id;  // id of parameter notifications other than pitch, speed, volume
  CSpeechNotifySink* sink;
  char* text_cursor;  // next piece of client text; null when none is pending
  char* text;         // the client text (NUL-terminated)
  // Set once by the server half's stop; the engine thread reads it at every
  // scheduler step without a lock, so that a stop ends its exec whatever
  // its modules are doing.
  std::atomic<int32_t> stop;
  int idle;
  EngineEvent* text_event;
  critsec* text_lock;  // recursive
  int volume;          // 0..32767
  int pitch_offset;    // pitch - 100
  int engine_speed;    // the engine's relative speed; 0 at 100 %
  int pitch;           // percent
  int speed;           // percent
  int status;          // kBridgeSpeaking
  int ring_read;
  int ring_write;
  BridgeCommand ring[kBridgeRingSlots];
  critsec* channel_lock;  // recursive
  EngineEvent* channel_event;
  int reset_pending;
  int need_text;
  std::atomic<int32_t> flow_word;  // the client's last WP_WAKEUP word
  IAudioOut* audio_out;
  RtClock pacing_clock;
  // Locks currently held by the engine thread through the engine-side
  // functions, so that a crash recovery can release them.
  int engine_text_holds;
  int engine_channel_holds;
};

// ---------------------------------------------------------------------------
// Server half (the thread serving the channel's connection).

// All fields cleared, idle state 2, both locks and both events created.
// false when one of them cannot be created (the bridge is then freed again).
bool BridgeServerInit(EngineBridge* bridge);
// Frees the text and every object of the bridge. The engine thread must be
// gone.
void BridgeServerFree(EngineBridge* bridge);
// Appends a command to the ring (text lock held by the caller): 1, or 0
// when the ring is full (nine commands wait).
int RingPush(EngineBridge* bridge, int command, int value);
// Text lock of the server half (always present).
void BridgeTextLock(EngineBridge* bridge);
void BridgeTextUnlock(EngineBridge* bridge);

// ---------------------------------------------------------------------------
// Engine half (engine thread). The engine reaches the bridge through its
// host (global/engchan/channelhost.h); these are the locks it takes there.

// The channel lock: waiting when wait is nonzero, else trying once. 1 when
// taken, 0 when busy or absent.
int BridgeLock(EngineBridge* bridge, int wait);
// Releases the channel lock when token (BridgeLock's result) is nonzero; 1.
int BridgeUnlock(EngineBridge* bridge, int token);
// Crash recovery: releases every lock the engine thread held through the
// engine-side functions.
void BridgeReleaseEngineLocks(EngineBridge* bridge);

// The text lock taken by the engine thread for as long as the object lives,
// counted for crash recovery. The bridge and its text lock must exist.
class EngineTextLock {
 public:
  explicit EngineTextLock(EngineBridge* bridge);
  ~EngineTextLock();
  EngineTextLock(const EngineTextLock&) = delete;
  EngineTextLock& operator=(const EngineTextLock&) = delete;

 private:
  EngineBridge* m_bridge;
};

// The channel lock taken by the engine thread (waiting for it) for as long
// as the object lives, counted for crash recovery. A null bridge takes
// nothing.
class EngineChannelLock {
 public:
  explicit EngineChannelLock(EngineBridge* bridge);
  ~EngineChannelLock();
  EngineChannelLock(const EngineChannelLock&) = delete;
  EngineChannelLock& operator=(const EngineChannelLock&) = delete;

  // The notification sink, when the lock was taken and a sink is set.
  CSpeechNotifySink* sink() const;

 private:
  EngineBridge* m_bridge;
  int m_token;
};
