// Single-threaded readiness dispatcher and the callback interfaces of the
// object-oriented layers.
//
// Objects register a descriptor with a CSelectNotif callback object and the
// kinds of readiness they want (the event bits below); GetEvent waits for
// readiness and ProcessEvent calls the callbacks. The wait is built on
// epoll: the kernel keeps the registered set, so a wait costs in proportion
// to the descriptors that are ready, not to those registered, and
// descriptors of any number can be registered. Interest changes reach the
// kernel at the next wait, and only when the interest then differs from what
// the kernel has: a callback that silences its descriptor while it works and
// asks for it again afterwards costs no system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

// Event bits of AsyncSelect (the values of the Windows socket library's
// event masks).
enum : long {
  FD_READ = 1,
  FD_WRITE = 2,
  FD_OOB = 4,
  FD_ACCEPT = 8,
  FD_CONNECT = 16,
  FD_CLOSE = 32,
};

// Readiness callbacks; each is given the ready descriptor. Objects are
// never deleted through this interface.
class CSelectNotif {
 public:
  virtual void OnFdRead(int fd) = 0;
  virtual void OnFdWrite(int fd) = 0;
  virtual void OnFdExcept(int fd) = 0;
  virtual void OnFdClose(int fd) = 0;

 protected:
  ~CSelectNotif() = default;
};

// A target for small messages (an identifier and two values).
class CMsgTarget {
 public:
  virtual ~CMsgTarget() {}
  virtual int PostMessage(unsigned int id, unsigned int wparam, long lparam) = 0;
  virtual int SendMessage(unsigned int id, unsigned int wparam, long lparam) = 0;
};

// One registration of a dispatcher: free when target is null and fd is -1.
struct CStockInfo {
  CSelectNotif* target = nullptr;
  int fd = -1;
};

class CDispatch {
 public:
  CDispatch();
  ~CDispatch();

  CDispatch(const CDispatch&) = delete;
  CDispatch& operator=(const CDispatch&) = delete;

  // Registers fd with target unless fd is registered already (the first
  // target stays), then sets fd's interest from the event bits. Events 0
  // keep the registration but silence the descriptor. Returns 0; -1 for a
  // negative descriptor or a null target.
  int AsyncSelect(int fd, CSelectNotif* target, long events);

  // Waits up to ms milliseconds (0 polls) for readiness of a registered
  // descriptor; true when at least one is ready.
  bool GetEvent(int ms);
  // Calls the callbacks for the readiness found by the last wait, in the
  // order the registrations were made. Callbacks may add and remove
  // registrations (their own included): a removed one is not visited
  // afterwards, an added one only from the next walk on.
  void ProcessEvent();
  // GetEvent(ms), then ProcessEvent() when something is ready; true when
  // callbacks ran.
  bool GetandProcess(int ms);
  // True while ProcessEvent is calling callbacks (on the dispatcher's
  // thread: the code that runs is called from one of them).
  bool Processing() const { return m_processing > 0; }
  // True on the thread that waited on the dispatcher last: the thread that
  // serves it, between its waits.
  bool ServedByThisThread() const { return m_servingThread.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

  // Drops every registration of fd and its interest.
  void RemoveDispatch(int fd);
  // Silences every descriptor; the registrations stay.
  void ClearInfo();

  // For a reader that took more bytes from fd than it has handled: the next
  // wait reports fd readable at once (when fd then has read interest; else
  // the first wait where it has), without asking the kernel, and the other
  // descriptors wait for the wait after it.
  void MarkReadable(int fd);

  // Reference count of the transports sharing this dispatcher. It only
  // guards deletion; Release never deletes the dispatcher.
  void Connect() { ++m_refCount; }
  int Release() {
    if (m_refCount > 0) --m_refCount;
    return m_refCount;
  }
  int GetCount() const { return m_refCount; }

 private:
  // Interest and readiness kinds, one bit each.
  enum : unsigned { kRead = 1, kWrite = 2, kExcept = 4 };

  // The registration of one descriptor (indexed by the descriptor).
  struct Slot {
    CSelectNotif* target = nullptr;  // null: not registered
    uint64_t serial = 0;             // registration order; tells a registration from a later one of the same fd
    unsigned interest = 0;
    unsigned applied = 0;            // the interest the kernel has, while watched
    bool watched = false;            // in the kernel's interest list
    bool alwaysReady = false;        // a file the kernel cannot watch (a regular file): always ready
    bool dirty = false;              // in m_dirty: the kernel is brought in line at the next wait
  };
  // One descriptor found ready by the last wait.
  struct Ready {
    uint64_t serial;
    int fd;
    unsigned kinds;
    bool hungUp;  // error or hang-up reported with it
  };

  Slot* Registered(int fd);
  // True when the kernel needs no change for the slot's interest.
  static bool InSync(const Slot& slot);
  // Queues the slot for Flush unless it is in line with the kernel.
  void Touch(int fd, Slot& slot);
  // Brings the kernel's interest list in line with the queued slots.
  void Flush();
  void Watch(int fd, Slot& slot);
  void Unwatch(int fd, Slot& slot);
  // Adds the descriptors marked readable to m_ready; true when there were.
  bool TakeMarked();

  int m_epoll = -1;
  std::vector<Slot> m_slots;
  std::vector<int> m_alwaysReady;  // registered descriptors with alwaysReady set
  std::vector<int> m_dirty;        // descriptors whose interest may differ from the kernel's
  std::vector<int> m_marked;       // descriptors marked readable, not reported yet
  std::vector<Ready> m_ready;      // filled by the last wait, in registration order
  uint64_t m_nextSerial = 1;
  int m_processing = 0;  // ProcessEvent calls in progress (they nest)
  std::atomic<std::thread::id> m_servingThread{};  // the thread of the last wait
  int m_refCount = 0;
};
