#include "global/syc/rtshared.h"
#include "global/syc/rtcharge.h"

#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <string>

#include "base/critsec.h"
#include "base/paths.h"

namespace {

constexpr int kProjectId = '1';
// Server processes of one machine run under one account (or one group).
constexpr int kPermissions = 0660;

// Process-wide state, guarded by ProcessLock(); the record pointer is read
// without it by rt_peek_channels.
struct RtProcessState {
  std::atomic<RtShared*> record{nullptr};
  int shmid = -1;
  int counted = 0;  // rt_attach calls of this process not yet undone
  int shared_key = -1;
  int own_key = -1;
  int64_t produced_rest_ns = 0;  // charges not yet counted in produced_ms
};
RtProcessState g_rt;

critsec& ProcessLock() {
  static critsec lock(true);
  return lock;
}

// Atomic access to a field of the shared record.
std::atomic_ref<int32_t> Field(int32_t& field) { return std::atomic_ref<int32_t>(field); }

// Lowers a counter by one, never below 0; the new value.
int32_t DecrementToZero(int32_t& field) {
  auto ref = Field(field);
  int32_t value = ref.load();
  while (value > 0 && !ref.compare_exchange_weak(value, value - 1)) {
  }
  return value > 0 ? value - 1 : 0;
}

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kNsPerUs = 1000;
// Longest duration one call charges (about 11 days): keeps the nanosecond
// arithmetic far from overflow.
constexpr int64_t kMaxChargeUs = int64_t{1} << 40;

// The nanoseconds within the millisecond; a value another program left out
// of range counts modulo one millisecond.
int64_t SubMs(const RtClock& clock) { return clock.ns % kNsPerMs; }

// Nanoseconds from b to a. The seconds are 32-bit, so their difference is
// taken modulo 2^32 to survive a wrap.
int64_t DiffNs(const RtClock& a, const RtClock& b) {
  const int32_t sec = static_cast<int32_t>(static_cast<uint32_t>(a.sec) - static_cast<uint32_t>(b.sec));
  return (static_cast<int64_t>(sec) * 1000 + a.ms - b.ms) * kNsPerMs + SubMs(a) - SubMs(b);
}

void AddNs(RtClock& clock, int64_t ns) {
  // Milliseconds since the clock's second, then split back.
  int64_t sub = SubMs(clock) + ns % kNsPerMs;
  int64_t ms = clock.ms + ns / kNsPerMs;
  if (sub < 0) {
    sub += kNsPerMs;
    --ms;
  } else if (sub >= kNsPerMs) {
    sub -= kNsPerMs;
    ++ms;
  }
  int64_t sec = ms / 1000;
  ms %= 1000;
  if (ms < 0) {
    ms += 1000;
    --sec;
  }
  clock.sec = static_cast<int32_t>(static_cast<uint32_t>(clock.sec) + static_cast<uint32_t>(sec));
  clock.ms = static_cast<uint16_t>(ms);
  clock.ns = static_cast<uint32_t>(sub);
}

RtClock Now() {
  RtClock clock{};
  rt_now(&clock);
  return clock;
}

void SleepNs(int64_t ns) {
  if (ns <= 0) return;
  timespec left{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The lock word of the shared clock. The holder writes its process id; a
// holder that died with the lock is recognised and replaced.
class SharedClockLock {
 public:
  explicit SharedClockLock(RtShared* record) : m_word(record->clock_lock), m_self(static_cast<int32_t>(getpid())) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned spins = 0;; ++spins) {
      int32_t holder = 0;
      if (m_word.compare_exchange_weak(holder, m_self, std::memory_order_acquire)) return;
      if (spins % 64 == 63) {
        // The lock is held for a few instructions only: a holder that is
        // gone, or that held it for a whole second, has left it behind.
        const bool gone = holder != 0 && holder != m_self && kill(holder, 0) != 0 && errno == ESRCH;
        if (gone || std::chrono::steady_clock::now() - start > std::chrono::seconds(1)) {
          m_word.compare_exchange_strong(holder, 0);
        }
        sched_yield();
      }
    }
  }
  ~SharedClockLock() { m_word.store(0, std::memory_order_release); }

  SharedClockLock(const SharedClockLock&) = delete;
  SharedClockLock& operator=(const SharedClockLock&) = delete;

 private:
  std::atomic_ref<int32_t> m_word;
  int32_t m_self;
};

// Maps the record of the configured key, creating it when create is set.
// Called with the process lock held.
RtShared* MapRecord(bool create) {
  const key_t key = ftok(kvx::config_path("korvex.conf").c_str(), kProjectId);
  if (key == -1) return nullptr;

  bool fresh = false;
  int id = shmget(key, sizeof(RtShared), kPermissions);
  if (id < 0 && errno == ENOENT && create) {
    id = shmget(key, sizeof(RtShared), IPC_CREAT | IPC_EXCL | kPermissions);
    if (id >= 0) {
      fresh = true;
    } else if (errno == EEXIST) {
      id = shmget(key, sizeof(RtShared), kPermissions);  // another process was first
    }
  }
  if (id < 0) return nullptr;

  void* mapped = shmat(id, nullptr, 0);
  if (mapped == reinterpret_cast<void*>(-1)) {
    if (fresh) shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  auto* record = static_cast<RtShared*>(mapped);
  if (fresh) {
    // A new segment is zero-filled: mode 0 and no counts. Only the clock
    // starts at now (unless a process already advanced it).
    SharedClockLock lock(record);
    if (record->clock.sec == 0 && record->clock.ms == 0) rt_now(&record->clock);
  }
  g_rt.shmid = id;
  g_rt.record.store(record);
  return record;
}

// Holds the process lock and the record, mapped on first use. The record
// is null when it cannot be reached; the lock is released at the end of the
// scope either way.
class LockedRecord {
 public:
  explicit LockedRecord(bool create = false) : m_locked(ProcessLock().lock(false)) {
    if (!m_locked) return;
    m_record = g_rt.record.load();
    if (m_record == nullptr) m_record = MapRecord(create);
  }
  ~LockedRecord() {
    if (m_locked) ProcessLock().unlock();
  }
  LockedRecord(const LockedRecord&) = delete;
  LockedRecord& operator=(const LockedRecord&) = delete;

  explicit operator bool() const { return m_record != nullptr; }
  RtShared* operator->() const { return m_record; }

 private:
  bool m_locked;
  RtShared* m_record = nullptr;
};

// The first key a pacing function is called with is the only one it takes.
bool AcceptKey(int& stored, int key) {
  if (key < 0 || key > RT_MAX_CALLER_KEY) return false;
  if (stored < 0) stored = key;
  return stored == key;
}

}  // namespace

int rt_attach() {
  LockedRecord record(true);
  if (!record) return -1;
  ++g_rt.counted;
  return Field(record->processes).fetch_add(1) + 1;
}

int rt_detach() {
  LockedRecord record;
  if (!record) return -1;
  if (g_rt.counted == 0) return -1;  // never counted: leave the others' count alone

  const int left = DecrementToZero(record->processes);
  if (--g_rt.counted == 0) {
    RtShared* mapped = g_rt.record.exchange(nullptr);
    if (left == 0) shmctl(g_rt.shmid, IPC_RMID, nullptr);
    shmdt(mapped);
    g_rt.shmid = -1;
    g_rt.produced_rest_ns = 0;
  }
  return left;
}

int rt_get_mode() {
  LockedRecord record;
  return record ? Field(record->mode).load() : RT_MODE_UNREACHABLE;
}

int rt_set_mode(int mode) {
  if (mode < RT_MODE_SHARED || mode > RT_MODE_CHANNEL_LIMIT) return -1;
  LockedRecord record;
  if (!record) return -1;
  Field(record->mode).store(mode);
  return 0;
}

int rt_add_channel() {
  LockedRecord record;
  return record ? Field(record->channels).fetch_add(1) + 1 : -1;
}

int rt_remove_channel() {
  LockedRecord record;
  return record ? DecrementToZero(record->channels) : -1;
}

int rt_get_channels() {
  LockedRecord record;
  return record ? Field(record->channels).load() : -1;
}

int rt_peek_channels() {
  RtShared* record = g_rt.record.load();
  return record != nullptr ? Field(record->channels).load(std::memory_order_relaxed) : 1;
}

int rt_pace_shared(int ms, int key, int divisor) { return rt_pace_shared_us(int64_t{ms} * 1000, key, divisor); }

int rt_pace_shared_us(int64_t us, int key, int divisor) {
  int64_t wait = 0;
  if (rt_charge_shared_us(us, key, divisor, &wait) != 0) return -1;
  SleepNs(wait);
  return 0;
}

int rt_charge_shared_us(int64_t us, int key, int divisor, int64_t* wait_ns) {
  if (wait_ns != nullptr) *wait_ns = 0;
  if (divisor <= 0) return -1;
  us = std::clamp<int64_t>(us, 0, kMaxChargeUs);
  // The block's share of the shared clock and the lead allowed, both in
  // nanoseconds: with large divisors they are well below a millisecond.
  const int64_t charge = us * kNsPerUs / divisor;
  const int64_t ahead_limit = RT_AHEAD_LIMIT_MS * kNsPerMs / divisor;
  const RtClock now = Now();

  int64_t wait = 0;
  {
    LockedRecord record;
    if (!record || !AcceptKey(g_rt.shared_key, key)) return -1;
    // The produced time is counted in whole milliseconds; this process
    // carries the rest of its own charges.
    g_rt.produced_rest_ns += charge;
    Field(record->produced_ms).fetch_add(static_cast<int32_t>(g_rt.produced_rest_ns / kNsPerMs));
    g_rt.produced_rest_ns %= kNsPerMs;

    SharedClockLock lock(record.operator->());
    RtClock& clock = record->clock;
    if (DiffNs(clock, now) < 0) {
      clock = now;  // the clock lags real time: restart it from now
      AddNs(clock, charge);
    } else {
      AddNs(clock, charge);
      const int64_t ahead = DiffNs(clock, now);
      if (ahead > ahead_limit) wait = ahead - ahead_limit;
    }
  }
  if (wait_ns != nullptr) *wait_ns = wait;
  return 0;
}

namespace {

// Advances the caller's clock from max(clock, now) by ns and sleeps while
// it is more than RT_AHEAD_LIMIT_MS ahead; count adds the duration to the
// caller's total under the process lock.
template <typename Count>
int PaceOwnClock(int64_t ns, int key, RtClock* clock, Count count) {
  int64_t ahead = 0;
  {
    LockedRecord record;
    if (!record || !AcceptKey(g_rt.own_key, key)) return -1;
    count();
    const RtClock now = Now();
    if (DiffNs(*clock, now) < 0) *clock = now;
    AddNs(*clock, ns);
    ahead = DiffNs(*clock, now);
  }
  SleepNs(ahead - RT_AHEAD_LIMIT_MS * kNsPerMs);
  return 0;
}

}  // namespace

int rt_pace(int ms, int key, int* total, RtClock* clock) {
  if (total == nullptr || clock == nullptr) return -1;
  return PaceOwnClock(int64_t{ms} * kNsPerMs, key, clock,
                      [&] { *total = static_cast<int>(static_cast<unsigned>(*total) + static_cast<unsigned>(ms)); });
}

int rt_pace_us(int64_t us, int key, int64_t* total_us, RtClock* clock) {
  if (total_us == nullptr || clock == nullptr) return -1;
  us = std::clamp<int64_t>(us, 0, kMaxChargeUs);
  return PaceOwnClock(us * kNsPerUs, key, clock, [&] { *total_us += us; });
}

void rt_wait_until(RtClock* clock, int reset) {
  if (clock == nullptr) return;
  const RtClock now = Now();
  const int64_t d = DiffNs(*clock, now);
  if (reset || d < 0) {
    *clock = now;
  } else {
    SleepNs(d);
  }
}

void rt_clock_add(RtClock* clock, int ms, double ratio) { rt_clock_add_us(clock, int64_t{ms} * 1000, ratio); }

void rt_clock_add_us(RtClock* clock, int64_t us, double ratio) {
  if (clock == nullptr) return;
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  // Bounded to what 32-bit seconds can hold.
  constexpr double kLimit = 2147483648.0 * 1e9;
  const double advance = std::trunc(static_cast<double>(us) * kNsPerUs / ratio);
  AddNs(*clock, static_cast<int64_t>(advance > kLimit ? kLimit : advance < -kLimit ? -kLimit : advance));
}

int rt_now(RtClock* clock) {
  if (clock == nullptr) return -1;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  clock->sec = static_cast<int32_t>(tv.tv_sec);
  clock->ms = static_cast<uint16_t>(tv.tv_usec / 1000);
  clock->unused = 0;
  clock->ns = static_cast<uint32_t>(tv.tv_usec % 1000 * kNsPerUs);
  return 0;
}

void rt_sleep_ms(int ms) { SleepNs(int64_t{ms} * kNsPerMs); }

void rt_sleep_ns(int64_t ns) { SleepNs(ns); }
