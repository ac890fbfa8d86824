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

int EngineEventPost(EngineEvent* event) {
  if (!IsEvent(event)) return 0;
  return sem_post(&event->semaphore) == 0 ? 1 : 0;
}
