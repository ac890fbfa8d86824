/*
 * Pairs a counting semaphore with a mutex that a waiter holds for as long as it sleeps, so further
 * waiters queue on the mutex. The tag is written last on creation and cleared first on release,
 * and the other calls test it before they use the semaphore or the lock.
 */
#include "global/engchan/engineevent.h"

#include <cerrno>
#include <new>

#include "base/critsec.h"

namespace {

bool IsEvent(const EngineEvent* event) { return event != nullptr && event->tag == kEngineEventTag; }

}  // namespace

EngineEvent* EngineEventNew() {
  auto* event = new (std::nothrow) EngineEvent{};
  if (event == nullptr) return nullptr;
  if (sem_init(&event->semaphore, 0, 0) != 0) {
    delete event;
    return nullptr;
  }
  event->lock = new (std::nothrow) critsec(false);
  if (event->lock == nullptr) {
    sem_destroy(&event->semaphore);
    delete event;
    return nullptr;
  }
  event->tag = kEngineEventTag;
  return event;
}

int EngineEventFree(EngineEvent* event) {
  if (!IsEvent(event)) return 0;
  event->tag = 0;
  sem_destroy(&event->semaphore);
  delete event->lock;
  delete event;
  return 1;
}

int EngineEventWait(EngineEvent* event) {
  if (!IsEvent(event)) return -1;
  event->lock->lock();
  while (sem_wait(&event->semaphore) != 0 && errno == EINTR) {
  }
  event->lock->unlock();
  return 1;
}

int EngineEventWaitFor(EngineEvent* event, int ms) {
  if (!IsEvent(event)) return -1;
  timespec until{};
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_sec += ms / 1000;
  // With 1500 ms and a clock at 700000000 ns, the sum is 1200000000 ns, so the carry leaves two
  // more seconds and 200000000 ns.
  until.tv_nsec += static_cast<long>(ms % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    ++until.tv_sec;
    until.tv_nsec -= 1000000000L;
  }
  event->lock->lock();
  int rc;
  // The deadline is absolute, so retrying after a signal does not lengthen the sleep.
  while ((rc = sem_timedwait(&event->semaphore, &until)) != 0 && errno == EINTR) {
  }
  event->lock->unlock();
  return rc == 0 ? 1 : 0;
}

int EngineEventPost(EngineEvent* event) {
  if (!IsEvent(event)) return 0;
  return sem_post(&event->semaphore) == 0 ? 1 : 0;
}
