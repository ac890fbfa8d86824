/*
 * Wraps one pthread mutex whose kind is fixed at construction, and offers it to procedural code
 * through a pointer. EnterCriticalSection and LeaveCriticalSection drop the result, so their
 * callers cannot see a failed lock.
 */
#include "base/critsec.h"

critsec::critsec(bool recursive) : m_recursive(recursive) {
  // The attributes are only needed while the mutex is initialised.
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, recursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_DEFAULT);
  pthread_mutex_init(&m_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

critsec::~critsec() { pthread_mutex_destroy(&m_mutex); }

bool critsec::lock(bool tryOnly) {
  const int rc = tryOnly ? pthread_mutex_trylock(&m_mutex) : pthread_mutex_lock(&m_mutex);
  // A try on a mutex held elsewhere gives EBUSY, hence false.
  return rc == 0;
}

bool critsec::unlock() { return pthread_mutex_unlock(&m_mutex) == 0; }

void InitializeCriticalSection(critsec** p) {
  if (p != nullptr) *p = new critsec(true);
}

void EnterCriticalSection(critsec** p) {
  if (p != nullptr && *p != nullptr) (*p)->lock(false);
}

void LeaveCriticalSection(critsec** p) {
  if (p != nullptr && *p != nullptr) (*p)->unlock();
}

void DeleteCriticalSection(critsec** p) {
  if (p == nullptr) return;
  // Deleting null does nothing, so a repeated call is harmless.
  delete *p;
  *p = nullptr;
}
