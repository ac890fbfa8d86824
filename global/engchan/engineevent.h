// A wake-up object between the server side of a channel and its engine
// thread: a POSIX unnamed semaphore (initial count 0, private to the
// process) and a mutex that lets one waiter at a time sleep on it.
//
// Every post is counted, so surplus posts make later waits return at once;
// the waiter then rechecks whatever it was waiting for.
#pragma once

#include <semaphore.h>

#include <cstdint>

class critsec;

inline constexpr uint32_t kEngineEventTag = 0x50574556;  // "VEWP" in memory order

struct EngineEvent {
  uint32_t tag;
  sem_t semaphore;
  critsec* lock;  // not recursive
};

// A new event, or null when it cannot be created.
EngineEvent* EngineEventNew();
// 1, or 0 for a null or foreign object.
int EngineEventFree(EngineEvent* event);
// Consumes one post, sleeping until there is one (no time-out). 1, or -1
// for a null or foreign object.
int EngineEventWait(EngineEvent* event);
// Consumes one post, sleeping at most ms milliseconds for it: 1 consumed, 0
// the time ran out, -1 a null or foreign object.
int EngineEventWaitFor(EngineEvent* event, int ms);
// 1 when the semaphore was posted, 0 otherwise.
int EngineEventPost(EngineEvent* event);
