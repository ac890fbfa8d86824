// A POSIX mutex behind a small lock/try-lock/unlock interface.
//
// critsec is the one synchronisation object the shared classes offer. A
// recursive critsec may be locked again by the thread that holds it. The four
// free functions give the procedural engine code the same mutex through a
// pointer (they always create recursive mutexes).
//
// critsec satisfies the standard BasicLockable requirements, so
// std::lock_guard<critsec> and std::unique_lock<critsec> work with it.
#pragma once

#include <pthread.h>

class critsec {
 public:
  explicit critsec(bool recursive = false);
  ~critsec();

  critsec(const critsec&) = delete;
  critsec& operator=(const critsec&) = delete;

  // Locks the mutex, or only tries to when tryOnly is set. True when the
  // caller now holds it.
  bool lock(bool tryOnly = false);
  // True when the mutex was released.
  bool unlock();

  bool recursive() const { return m_recursive; }

 private:
  pthread_mutex_t m_mutex;
  bool m_recursive;
};

// Creates a recursive critsec on the heap into *p (nothing when p is null).
void InitializeCriticalSection(critsec** p);
// Lock and unlock *p; nothing when p or *p is null.
void EnterCriticalSection(critsec** p);
void LeaveCriticalSection(critsec** p);
// Destroys and frees *p (when set) and clears it; nothing when p is null.
void DeleteCriticalSection(critsec** p);
