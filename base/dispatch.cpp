#include "base/dispatch.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Readiness that select() would report for each kind of interest.
constexpr uint32_t kReadReady = EPOLLIN | EPOLLRDNORM | EPOLLRDBAND | EPOLLHUP | EPOLLERR;
constexpr uint32_t kWriteReady = EPOLLOUT | EPOLLWRNORM | EPOLLWRBAND | EPOLLERR;
constexpr uint32_t kExceptReady = EPOLLPRI;
constexpr uint32_t kHangUp = EPOLLHUP | EPOLLERR;

// Events taken from the kernel in one wait; more ready descriptors are
// served by the next waits (level-triggered, so none is lost, and the
// kernel hands them out in turn).
constexpr int kMaxEvents = 512;

}  // namespace

CDispatch::CDispatch() : m_epoll(epoll_create1(EPOLL_CLOEXEC)) {}

CDispatch::~CDispatch() {
  if (m_epoll >= 0) close(m_epoll);
}

int CDispatch::AsyncSelect(int fd, CSelectNotif* target, long events) {
  if (fd < 0 || target == nullptr) return -1;
  if (static_cast<size_t>(fd) >= m_slots.size()) m_slots.resize(static_cast<size_t>(fd) + 1);
  Slot& slot = m_slots[fd];
  if (slot.target == nullptr) {
    slot.target = target;
    slot.serial = m_nextSerial++;
  }

  unsigned interest = 0;
  if (events & (FD_READ | FD_ACCEPT)) interest |= kRead;
  if (events & (FD_WRITE | FD_CONNECT)) interest |= kWrite;
  if (events & FD_CLOSE) interest |= kExcept;
  slot.interest = interest;
  Touch(fd, slot);
  return 0;
}

bool CDispatch::InSync(const Slot& slot) {
  if (slot.alwaysReady) return true;
  if (slot.interest == 0) return !slot.watched;
  return slot.watched && slot.applied == slot.interest;
}

void CDispatch::Touch(int fd, Slot& slot) {
  if (slot.dirty || InSync(slot)) return;
  slot.dirty = true;
  m_dirty.push_back(fd);
}

void CDispatch::Flush() {
  // Connections ask for the same interest again and again, and silence
  // themselves around their work: only what differs at the wait goes to
  // the kernel.
  for (int fd : m_dirty) {
    Slot* slot = Registered(fd);
    if (slot == nullptr || !slot->dirty) continue;
    slot->dirty = false;
    if (!InSync(*slot)) Watch(fd, *slot);
  }
  m_dirty.clear();
}

void CDispatch::Watch(int fd, Slot& slot) {
  if (slot.interest == 0) {
    Unwatch(fd, slot);
    return;
  }
  if (slot.alwaysReady) return;
  if (m_epoll < 0) m_epoll = epoll_create1(EPOLL_CLOEXEC);  // none could be made at construction
  if (m_epoll < 0) return;

  epoll_event ev{};
  if (slot.interest & kRead) ev.events |= EPOLLIN;
  if (slot.interest & kWrite) ev.events |= EPOLLOUT;
  if (slot.interest & kExcept) ev.events |= EPOLLPRI;
  ev.data.fd = fd;
  slot.applied = slot.interest;
  // The kernel drops a descriptor from the list when it is closed: a
  // watched slot may have to be added again, an unwatched one modified.
  if (slot.watched && epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev) == 0) return;
  if (epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev) == 0 ||
      (errno == EEXIST && epoll_ctl(m_epoll, EPOLL_CTL_MOD, fd, &ev) == 0)) {
    slot.watched = true;
    return;
  }
  slot.watched = false;
  if (errno == EPERM) {
    // Regular files (and devices without readiness) cannot be watched;
    // select() reports them always ready, and so does this dispatcher.
    slot.alwaysReady = true;
    m_alwaysReady.push_back(fd);
  }
}

void CDispatch::Unwatch(int fd, Slot& slot) {
  if (slot.watched && m_epoll >= 0) epoll_ctl(m_epoll, EPOLL_CTL_DEL, fd, nullptr);
  slot.watched = false;
}

bool CDispatch::GetEvent(int ms) {
  m_servingThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
  m_ready.clear();
  Flush();
  const bool marked = TakeMarked();
  bool alwaysReady = false;
  for (int fd : m_alwaysReady) alwaysReady = alwaysReady || (m_slots[fd].interest & (kRead | kWrite)) != 0;
  const int timeout = alwaysReady || ms < 0 ? 0 : ms;

  epoll_event events[kMaxEvents];
  int count = 0;
  if (marked) {
    // Bytes a reader already holds come first: no wait, no kernel call.
  } else if (m_epoll >= 0) {
    count = epoll_wait(m_epoll, events, kMaxEvents, timeout);
  } else {
    count = poll(nullptr, 0, timeout);  // nothing can be watched: only wait
  }
  if (count < 0 && !alwaysReady) return false;

  for (int i = 0; i < count; ++i) {
    const int fd = events[i].data.fd;
    const Slot* slot = Registered(fd);
    if (slot == nullptr) continue;
    const uint32_t revents = events[i].events;
    unsigned kinds = 0;
    if ((slot->interest & kRead) && (revents & kReadReady)) kinds |= kRead;
    if ((slot->interest & kWrite) && (revents & kWriteReady)) kinds |= kWrite;
    if ((slot->interest & kExcept) && (revents & kExceptReady)) kinds |= kExcept;
    if (kinds != 0) m_ready.push_back({slot->serial, fd, kinds, (revents & kHangUp) != 0});
  }
  for (int fd : m_alwaysReady) {
    const unsigned kinds = m_slots[fd].interest & (kRead | kWrite);
    if (kinds != 0) m_ready.push_back({m_slots[fd].serial, fd, kinds, false});
  }
  std::sort(m_ready.begin(), m_ready.end(), [](const Ready& a, const Ready& b) { return a.serial < b.serial; });
  return !m_ready.empty();
}

bool CDispatch::TakeMarked() {
  if (m_marked.empty()) return false;
  // A mark of a descriptor without read interest waits for a wait where
  // it has it; a mark of one no longer registered is dropped.
  std::vector<int> waiting;
  for (int fd : m_marked) {
    const Slot* slot = Registered(fd);
    if (slot == nullptr) continue;
    if ((slot->interest & kRead) == 0) {
      waiting.push_back(fd);
      continue;
    }
    m_ready.push_back({slot->serial, fd, kRead, false});
  }
  m_marked.swap(waiting);
  return !m_ready.empty();
}

void CDispatch::MarkReadable(int fd) {
  if (Registered(fd) == nullptr) return;
  if (std::find(m_marked.begin(), m_marked.end(), fd) == m_marked.end()) m_marked.push_back(fd);
}

void CDispatch::ProcessEvent() {
  // Only the descriptors found ready are visited. Before every callback the
  // registration is looked up again: an earlier callback may have removed
  // it, or removed it and registered the descriptor anew (a new serial).
  const std::vector<Ready> ready = m_ready;
  struct Depth {
    int& count;
    explicit Depth(int& c) : count(c) { ++count; }
    ~Depth() { --count; }
  } depth(m_processing);
  for (const Ready& r : ready) {
    auto current = [&]() -> Slot* {
      Slot* slot = Registered(r.fd);
      return slot != nullptr && slot->serial == r.serial ? slot : nullptr;
    };
    Slot* slot = current();
    if (slot == nullptr) continue;
    if (r.kinds & kRead) {
      if (r.hungUp) {
        slot->target->OnFdClose(r.fd);
      } else {
        slot->target->OnFdRead(r.fd);
      }
    }
    if ((r.kinds & kWrite) && (slot = current()) != nullptr) slot->target->OnFdWrite(r.fd);
    if ((r.kinds & kExcept) && (slot = current()) != nullptr) slot->target->OnFdExcept(r.fd);
  }
}

bool CDispatch::GetandProcess(int ms) {
  if (!GetEvent(ms)) return false;
  ProcessEvent();
  return true;
}

void CDispatch::RemoveDispatch(int fd) {
  Slot* slot = Registered(fd);
  if (slot == nullptr) return;
  // At once: the descriptor is usually closed next, and may have been
  // duplicated.
  Unwatch(fd, *slot);
  if (slot->alwaysReady) std::erase(m_alwaysReady, fd);
  std::erase(m_marked, fd);
  *slot = Slot{};
}

void CDispatch::ClearInfo() {
  for (size_t fd = 0; fd < m_slots.size(); ++fd) {
    Slot& slot = m_slots[fd];
    if (slot.target == nullptr) continue;
    slot.interest = 0;
    Touch(static_cast<int>(fd), slot);
  }
}

CDispatch::Slot* CDispatch::Registered(int fd) {
  if (fd < 0 || static_cast<size_t>(fd) >= m_slots.size()) return nullptr;
  Slot& slot = m_slots[fd];
  return slot.target != nullptr ? &slot : nullptr;
}
