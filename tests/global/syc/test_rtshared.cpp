#include "global/syc/rtshared.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "tests/bench/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Steps = std::vector<std::function<int()>>;

int64_t MsBetween(const RtClock& later, const RtClock& earlier) {
  return (static_cast<int64_t>(later.sec) - earlier.sec) * 1000 + later.ms - earlier.ms;
}

int64_t NsBetween(const RtClock& later, const RtClock& earlier) {
  return MsBetween(later, earlier) * 1000000 + static_cast<int64_t>(later.ns) - earlier.ns;
}

RtClock Now() {
  RtClock c{};
  rt_now(&c);
  return c;
}

template <typename F>
int64_t ElapsedMs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A second process that runs the given steps one at a time when told to and
// hands back each step's result. It is forked at construction, so it starts
// from the process state of that moment.
class OtherProcess {
 public:
  explicit OtherProcess(Steps steps) {
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(to_child[1]);
      close(from_child[0]);
      for (auto& step : steps) {
        char go;
        if (read(to_child[0], &go, 1) != 1) _exit(1);
        const int result = step();
        if (write(from_child[1], &result, sizeof result) != sizeof result) _exit(1);
      }
      _exit(0);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_child_ = to_child[1];
    from_child_ = from_child[0];
  }
  ~OtherProcess() {
    close(to_child_);
    close(from_child_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  void Start() {
    const char go = 1;
    if (write(to_child_, &go, 1) != 1) std::abort();
  }
  int Wait() {
    int result = -999;
    if (read(from_child_, &result, sizeof result) != sizeof result) return -999;
    return result;
  }
  int Run() {
    Start();
    return Wait();
  }

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
};

// Every test gets its own configuration directory and so its own record
// key; the record is gone at the end whatever happened.
class RateControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder whose key is in use is kept until a free key is found:
    // removed at once, its file's inode (and so the key) would come back.
    std::vector<std::unique_ptr<kvx::test::TempDir>> taken;
    for (int attempt = 0; attempt < 20 && key_ == -1; ++attempt) {
      auto dir = std::make_unique<kvx::test::TempDir>();
      const key_t key = ftok(dir->write("korvex.conf", "[PATH]\n").c_str(), '1');
      if (key != -1 && shmget(key, 0, 0) < 0) {
        dir_ = std::move(dir);
        key_ = key;
      } else {
        taken.push_back(std::move(dir));
      }
    }
    ASSERT_NE(key_, -1);
    setenv(kvx::kConfDirEnv, dir_->path().c_str(), 1);
  }

  void TearDown() override {
    for (int i = 0; i < 10 && rt_detach() >= 0; ++i) {
    }
    const int id = shmget(key_, 0, 0);
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    unsetenv(kvx::kConfDirEnv);
  }

  bool RecordExists() const { return shmget(key_, 0, 0) >= 0; }

  // A copy of the record, read through a mapping of its own.
  RtShared Record() const {
    RtShared copy{};
    const int id = shmget(key_, 0, 0);
    if (id < 0) {
      ADD_FAILURE() << "no record";
      return copy;
    }
    void* p = shmat(id, nullptr, SHM_RDONLY);
    std::memcpy(&copy, p, sizeof copy);
    shmdt(p);
    return copy;
  }

  int Permissions() const {
    shmid_ds ds{};
    shmctl(shmget(key_, 0, 0), IPC_STAT, &ds);
    return ds.shm_perm.mode & 0777;
  }

  std::unique_ptr<kvx::test::TempDir> dir_;
  key_t key_ = -1;
};

TEST_F(RateControlTest, TwoProcessesShareTheRecordUntilTheLastDetach) {
  OtherProcess other({rt_attach, rt_get_mode, rt_add_channel, [] { return rt_set_mode(RT_MODE_BATCH); },
                      rt_get_channels, rt_detach});
  ASSERT_FALSE(RecordExists());

  const RtClock before = Now();
  EXPECT_EQ(rt_attach(), 1);
  ASSERT_TRUE(RecordExists());
  EXPECT_EQ(Permissions(), 0660);
  RtShared record = Record();
  EXPECT_EQ(record.mode, RT_MODE_SHARED);
  EXPECT_EQ(record.processes, 1);
  EXPECT_EQ(record.channels, 0);
  EXPECT_LE(std::abs(MsBetween(record.clock, before)), 1000);

  EXPECT_EQ(other.Run(), 2);  // rt_attach
  EXPECT_EQ(other.Run(), RT_MODE_SHARED);
  EXPECT_EQ(rt_add_channel(), 1);
  EXPECT_EQ(other.Run(), 2);  // rt_add_channel
  EXPECT_EQ(rt_get_channels(), 2);
  EXPECT_EQ(rt_peek_channels(), 2);
  EXPECT_EQ(other.Run(), 0);  // rt_set_mode
  EXPECT_EQ(rt_get_mode(), RT_MODE_BATCH);
  EXPECT_EQ(rt_remove_channel(), 1);
  EXPECT_EQ(other.Run(), 1);  // rt_get_channels

  EXPECT_EQ(other.Run(), 1);  // rt_detach
  EXPECT_TRUE(RecordExists());
  EXPECT_EQ(rt_detach(), 0);
  EXPECT_FALSE(RecordExists());
  EXPECT_EQ(rt_peek_channels(), 1);  // not attached any more
}

TEST_F(RateControlTest, CountersStayExactUnderConcurrentProcesses) {
  constexpr int kRounds = 20000;
  auto add = [] {
    for (int i = 0; i < kRounds; ++i) rt_add_channel();
    return 0;
  };
  auto remove = [] {
    for (int i = 0; i < kRounds; ++i) rt_remove_channel();
    return 0;
  };
  OtherProcess other({rt_attach, add, remove, rt_detach});
  ASSERT_EQ(rt_attach(), 1);
  ASSERT_EQ(other.Run(), 2);

  other.Start();
  add();
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_EQ(rt_get_channels(), 2 * kRounds);

  other.Start();
  remove();
  EXPECT_EQ(other.Wait(), 0);
  EXPECT_EQ(rt_get_channels(), 0);
  EXPECT_EQ(rt_remove_channel(), 0);  // never below 0

  EXPECT_EQ(other.Run(), 1);
  EXPECT_EQ(rt_detach(), 0);
  EXPECT_FALSE(RecordExists());
}

TEST_F(RateControlTest, SharedPacingAdvancesTheClockAcrossProcesses) {
  auto pace_three = [] {
    for (int i = 0; i < 3; ++i) {
      if (rt_pace_shared(1000, 0, 4) != 0) return -1;
    }
    return 0;
  };
  OtherProcess other({rt_attach, [&] { return static_cast<int>(ElapsedMs(pace_three)); }, rt_detach});
  ASSERT_EQ(rt_attach(), 1);
  ASSERT_EQ(other.Run(), 2);

  // 1000 ms of audio over a capacity of 4 moves the shared clock by 250 ms
  // from now (the new clock lags real time).
  const RtClock start = Now();
  EXPECT_LT(ElapsedMs([] { EXPECT_EQ(rt_pace_shared(1000, 0, 4), 0); }), 100);
  RtShared record = Record();
  EXPECT_GE(MsBetween(record.clock, start), 250);
  EXPECT_LE(MsBetween(record.clock, start), 300);
  EXPECT_EQ(record.produced_ms, 250);

  // Three more blocks from the other process bring the clock to 1000 ms
  // ahead: still within the limit of 4000 / 4, so no one sleeps.
  EXPECT_LT(other.Run(), 200);
  record = Record();
  EXPECT_GE(MsBetween(record.clock, start), 1000);
  EXPECT_LE(MsBetween(record.clock, start), 1050);
  EXPECT_EQ(record.produced_ms, 1000);

  // The next block puts it about 250 ms past the limit: the caller sleeps
  // that off.
  const int64_t expected = MsBetween(Record().clock, Now()) + 250 - 1000;
  ASSERT_GT(expected, 100);
  const int64_t slept = ElapsedMs([] { EXPECT_EQ(rt_pace_shared(1000, 0, 4), 0); });
  EXPECT_GE(slept, expected - 20);
  EXPECT_LE(slept, expected + 300);

  EXPECT_EQ(other.Run(), 1);
  EXPECT_EQ(rt_detach(), 0);
}

// One block's charge of the shared clock keeps its fraction of a
// millisecond at every capacity: a whole-millisecond charge would cap the
// capacity (128 paced like 142.9) and charge nothing from 1001 on.
TEST_F(RateControlTest, SharedChargeOfOneBlockIsExactAtEveryCapacity) {
  constexpr int64_t kBlockUs = 20000;
  const struct {
    int capacity;
    int64_t charge_ns;
  } cases[] = {{1, 20000000}, {128, 156250}, {999, 20020}, {1000, 20000}, {1024, 19531}, {4000, 5000}};
  ASSERT_EQ(rt_attach(), 1);
  for (const auto& c : cases) {
    // With the clock well ahead of real time the charge is all that moves
    // it; a stall that lets real time overtake it restarts it from now, so
    // the measure is taken again.
    int64_t moved = -1;
    for (int attempt = 0; attempt < 3 && moved != c.charge_ns; ++attempt) {
      ASSERT_EQ(rt_pace_shared_us(50000, 0, 1), 0);
      const RtClock before = Record().clock;
      ASSERT_EQ(rt_pace_shared_us(kBlockUs, 0, c.capacity), 0);
      moved = NsBetween(Record().clock, before);
    }
    EXPECT_EQ(moved, c.charge_ns) << "capacity " << c.capacity;
  }
  EXPECT_EQ(rt_detach(), 0);
}

// A capacity's worth of 20 ms blocks adds about 20 ms to the produced time
// and to the shared clock at every capacity, large ones included, and the
// caller is held back by about that much real time.
TEST_F(RateControlTest, EveryCapacityPacesItsShareOfTheBlocks) {
  constexpr int kBlockMs = 20;
  ASSERT_EQ(rt_attach(), 1);
  int64_t charged_ns = 0;
  // Largest first: the clock's lead stays small for the small limits.
  for (int capacity : {4000, 1024, 1000, 256, 128, 16, 1}) {
    const RtClock before = Record().clock;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < capacity; ++i) ASSERT_EQ(rt_pace_shared(kBlockMs, 0, capacity), 0);
    const int64_t elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const RtShared record = Record();
    const int64_t charge_ns = static_cast<int64_t>(capacity) * (kBlockMs * int64_t{1000000} / capacity);
    charged_ns += charge_ns;
    EXPECT_EQ(record.produced_ms, charged_ns / 1000000) << "capacity " << capacity;
    // The clock never moves by less than the charges (it may jump to now).
    EXPECT_GE(NsBetween(record.clock, before), charge_ns) << "capacity " << capacity;
    // Capacities of 1000 and more allow a lead of at most 4 ms: most of the
    // 20 ms is waited for in real time.
    if (capacity >= 1000) {
      EXPECT_GE(elapsed_ms, 10) << "capacity " << capacity;
    }
  }
  EXPECT_EQ(rt_detach(), 0);
}

TEST_F(RateControlTest, PacingRefusesOtherKeysAndBadDivisors) {
  // Key 0 is the one every test of this program paces with.
  OtherProcess other({rt_attach, [] { return rt_pace_shared(40, 0, 1); }, [] { return rt_pace_shared(40, 5, 1); },
                      [] { return rt_pace_shared(40, 0, 1); }, [] { return rt_pace_shared(40, 0, 0); },
                      [] { return rt_pace_shared(40, 10, 1); }, [] { return rt_pace_shared(40, -1, 1); },
                      rt_detach});
  ASSERT_EQ(other.Run(), 1);
  EXPECT_EQ(other.Run(), 0);   // the first key is stored
  EXPECT_EQ(other.Run(), -1);  // another key is refused
  EXPECT_EQ(other.Run(), 0);
  EXPECT_EQ(other.Run(), -1);  // divisor 0
  EXPECT_EQ(other.Run(), -1);  // keys outside 0..9
  EXPECT_EQ(other.Run(), -1);
  EXPECT_EQ(other.Run(), 0);
  EXPECT_FALSE(RecordExists());
}

TEST_F(RateControlTest, OwnClockPacingSleepsPastFourSecondsAhead) {
  ASSERT_EQ(rt_attach(), 1);
  int total = 0;
  RtClock clock{};  // far in the past: pacing starts from now
  const RtClock start = Now();
  EXPECT_EQ(rt_pace(1000, 0, &total, &clock), 0);
  EXPECT_EQ(total, 1000);
  EXPECT_GE(MsBetween(clock, start), 1000);
  EXPECT_LE(MsBetween(clock, start), 1050);

  EXPECT_LT(ElapsedMs([&] { EXPECT_EQ(rt_pace(3000, 0, &total, &clock), 0); }), 100);
  const int64_t expected = MsBetween(clock, Now()) + 300 - 4000;
  ASSERT_GT(expected, 100);
  const int64_t slept = ElapsedMs([&] { EXPECT_EQ(rt_pace(300, 0, &total, &clock), 0); });
  EXPECT_GE(slept, expected - 20);
  EXPECT_LE(slept, expected + 300);
  EXPECT_EQ(total, 4300);

  EXPECT_EQ(rt_pace(10, 1, &total, &clock), -1);  // the key stays the first one
  EXPECT_EQ(rt_pace(10, 0, nullptr, &clock), -1);
  EXPECT_EQ(rt_pace(10, 0, &total, nullptr), -1);
  EXPECT_EQ(rt_detach(), 0);
}

TEST_F(RateControlTest, OwnClockPacingKeepsMicroseconds) {
  ASSERT_EQ(rt_attach(), 1);
  RtClock clock = Now();
  rt_clock_add(&clock, 100, 1.0);  // ahead of real time: only the pacing moves it
  const RtClock start = clock;
  int64_t total = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rt_pace_us(1500, 0, &total, &clock), 0);
  EXPECT_EQ(rt_pace_us(-20, 0, &total, &clock), 0);
  EXPECT_EQ(total, 4500);
  EXPECT_EQ(NsBetween(clock, start), 4500000);
  EXPECT_EQ(rt_pace_us(10, 0, nullptr, &clock), -1);
  EXPECT_EQ(rt_detach(), 0);
}

TEST_F(RateControlTest, OnlyAttachCreatesTheRecord) {
  EXPECT_EQ(rt_get_mode(), RT_MODE_UNREACHABLE);
  EXPECT_EQ(rt_add_channel(), -1);
  EXPECT_EQ(rt_set_mode(RT_MODE_BATCH), -1);
  EXPECT_EQ(rt_detach(), -1);
  EXPECT_FALSE(RecordExists());
}

TEST_F(RateControlTest, DetachOfAnUncountedProcessLeavesTheOthersAlone) {
  OtherProcess other({rt_attach, rt_detach});
  ASSERT_EQ(other.Run(), 1);
  EXPECT_EQ(rt_get_mode(), RT_MODE_SHARED);  // maps the record without counting
  EXPECT_EQ(rt_detach(), -1);
  EXPECT_TRUE(RecordExists());
  EXPECT_EQ(Record().processes, 1);
  EXPECT_EQ(other.Run(), 0);
  EXPECT_FALSE(RecordExists());
}

TEST_F(RateControlTest, SetModeAcceptsTheFourModesOnly) {
  ASSERT_EQ(rt_attach(), 1);
  for (int mode : {3, 2, 1, 0}) {
    EXPECT_EQ(rt_set_mode(mode), 0);
    EXPECT_EQ(rt_get_mode(), mode);
  }
  EXPECT_EQ(rt_set_mode(4), -1);
  EXPECT_EQ(rt_set_mode(-1), -1);
  EXPECT_EQ(rt_get_mode(), 0);
  EXPECT_EQ(rt_detach(), 0);
}

TEST(RateControlUnreachableTest, WithoutAConfigurationFileNothingIsShared) {
  kvx::test::TempDir empty;
  setenv(kvx::kConfDirEnv, empty.path().c_str(), 1);  // no korvex.conf there: ftok fails

  int total = 0;
  RtClock clock{};
  EXPECT_EQ(rt_attach(), -1);
  EXPECT_EQ(rt_get_mode(), RT_MODE_UNREACHABLE);
  EXPECT_EQ(rt_get_channels(), -1);
  EXPECT_EQ(rt_add_channel(), -1);
  EXPECT_EQ(rt_remove_channel(), -1);
  EXPECT_EQ(rt_peek_channels(), 1);
  EXPECT_EQ(rt_pace_shared(100, 0, 1), -1);
  EXPECT_EQ(rt_pace(100, 0, &total, &clock), -1);
  EXPECT_EQ(rt_detach(), -1);

  unsetenv(kvx::kConfDirEnv);
}

TEST(RateClockTest, WaitUntilSleepsForAFutureClockAndResetsAPastOne) {
  RtClock clock = Now();
  rt_clock_add(&clock, 300, 1.0);
  const int64_t slept = ElapsedMs([&] { rt_wait_until(&clock, 0); });
  EXPECT_GE(slept, 280);
  EXPECT_LE(slept, 500);

  RtClock past = Now();
  rt_clock_add(&past, -5000, 1.0);
  const RtClock now = Now();
  EXPECT_LT(ElapsedMs([&] { rt_wait_until(&past, 0); }), 50);
  EXPECT_LE(std::abs(MsBetween(past, now)), 50);

  RtClock future = Now();
  rt_clock_add(&future, 5000, 1.0);
  EXPECT_LT(ElapsedMs([&] { rt_wait_until(&future, 1); }), 50);  // reset: no wait
  EXPECT_LE(std::abs(MsBetween(future, now)), 50);

  rt_wait_until(nullptr, 0);
}

TEST(RateClockTest, ClockAddCarriesAndGuardsTheRatio) {
  const struct {
    uint16_t ms;
    int add;
    double ratio;
    int sec_delta;
    uint16_t result_ms;
  } cases[] = {
      {900, 250, 1.0, 1, 150},  {0, 1000, 4.0, 0, 250},   {500, 999, 2.0, 0, 999},  {999, 1, 1.0, 1, 0},
      {0, 2500, 0.5, 5, 0},     {100, 300, 0.0, 0, 400},  {100, 300, -2.0, 0, 400}, {100, -200, 1.0, -1, 900},
      {100, 300, std::nan(""), 0, 400},
  };
  for (const auto& c : cases) {
    RtClock clock{1000, c.ms, 0, 0};
    rt_clock_add(&clock, c.add, c.ratio);
    EXPECT_EQ(clock.sec, 1000 + c.sec_delta) << c.ms << " + " << c.add << " / " << c.ratio;
    EXPECT_EQ(clock.ms, c.result_ms) << c.ms << " + " << c.add << " / " << c.ratio;
  }
  RtClock clock{1000, 0, 0, 0};
  rt_clock_add(&clock, 1000, 1e-300);  // bounded, no overflow
  rt_clock_add(nullptr, 10, 1.0);
}

TEST(RateClockTest, ClockAddKeepsFractionsOfAMillisecond) {
  RtClock clock{1000, 0, 0, 0};
  for (int i = 0; i < 1000; ++i) rt_clock_add(&clock, 1, 4.0);  // 250 us each
  EXPECT_EQ(clock.sec, 1000);
  EXPECT_EQ(clock.ms, 250);
  EXPECT_EQ(clock.ns, 0u);
  for (int i = 0; i < 8; ++i) rt_clock_add_us(&clock, 125, 1.0);
  EXPECT_EQ(clock.ms, 251);
  rt_clock_add_us(&clock, 750, 2.0);  // 375 us
  EXPECT_EQ(clock.ms, 251);
  EXPECT_EQ(clock.ns, 375000u);
  rt_clock_add_us(&clock, -1000, 1.0);  // back over the millisecond
  EXPECT_EQ(clock.ms, 250);
  EXPECT_EQ(clock.ns, 375000u);
  clock.ns = 4000000;  // out of range in a record: taken modulo 1 ms
  rt_clock_add_us(&clock, 0, 1.0);
  EXPECT_EQ(clock.ms, 250);
  EXPECT_EQ(clock.ns, 0u);
}

TEST(RateClockTest, NowAndSleep) {
  EXPECT_EQ(rt_now(nullptr), -1);
  RtClock clock{};
  EXPECT_EQ(rt_now(&clock), 0);
  EXPECT_LT(clock.ms, 1000);
  EXPECT_NEAR(static_cast<double>(clock.sec), static_cast<double>(time(nullptr)), 2.0);

  EXPECT_LT(ElapsedMs([] { rt_sleep_ms(0); rt_sleep_ms(-5); }), 20);
  const int64_t slept = ElapsedMs([] { rt_sleep_ms(120); });
  EXPECT_GE(slept, 115);
  EXPECT_LE(slept, 400);
}

}  // namespace
