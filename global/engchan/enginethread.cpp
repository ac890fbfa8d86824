// CEngineChannel: the engine thread's life, from the engine's init to its
// end or its recovery after a fault.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "global/engchan/enginechannel.h"
#include "global/engchan/enginecrash.h"
#include "global/engchan/engineevent.h"
#include "global/engchan/linestatus.h"
#include "global/engchan/serverconf.h"
#include "global/engchan/setupturns.h"
#include "global/engchan/speechnotifysink.h"
#include "global/modules/modules.h"
#include "global/syc/rtshared.h"

namespace {

std::atomic<const SycModuleDesc*> g_registry{nullptr};
std::atomic<int> g_registry_rows{0};

// Whether this engine thread holds the set-up turn: a fault in the set-up
// leaves the set-up's frames behind, and the recovery gives the turn back.
thread_local bool t_holdsSetUpTurn = false;

void GiveBackSetUpTurn() {
  if (!t_holdsSetUpTurn) return;
  t_holdsSetUpTurn = false;
  kvx::GiveSetUpTurn();
}

int RunEntry(int argc, char** argv, int flags, SycProcess** engine, SycHost* host) {
  const SycModuleDesc* registry = g_registry.load();
  if (registry != nullptr) return SycMainWithRegistry(argc, argv, flags, engine, host, registry, g_registry_rows);
  return SycMain(argc, argv, flags, engine, host);
}

// Standard error goes to /dev/null once an engine runs: engine code and the
// libraries it calls must not write on the server's terminal.
void SilenceStandardError() {
  static std::once_flag once;
  std::call_once(once, [] {
    const int old_stderr = dup(STDERR_FILENO);
    if (std::freopen("/dev/null", "a", stderr) == nullptr && old_stderr >= 0) {
      static constexpr char kText[] = "SYCMAIN.C: freopen NULL error";
      [[maybe_unused]] const ssize_t n = write(old_stderr, kText, sizeof kText - 1);
    }
    if (old_stderr >= 0) close(old_stderr);
  });
}

}  // namespace

void CEngineChannel::UseRegistry(const SycModuleDesc* registry, int rows) {
  g_registry_rows = rows;
  g_registry = registry;
}

// The engine thread is batch work while it sets up: under the batch policy
// a woken thread does not preempt the one running, so the engines setting
// up (data loaded, memory touched for the first time) while thousands of
// channels open give way to the channels that speak. Once its engine
// runs, the thread takes the normal policy again: a woken engine has its
// client's text to speak and goes ahead of the set-ups. Set-ups also take
// turns (setupturns.h). Where a policy cannot be set the thread keeps the
// one it has.
void SetBatchScheduling(pthread_t thread) {
  const sched_param none{};
  pthread_setschedparam(thread, SCHED_BATCH, &none);
}

void SetNormalScheduling(pthread_t thread) {
  const sched_param none{};
  pthread_setschedparam(thread, SCHED_OTHER, &none);
}

void* EngineThreadMain(void* channel) {
  SetBatchScheduling(pthread_self());
  auto* self = static_cast<CEngineChannel*>(channel);
  // The recovery point lives in this frame, which stays active while the
  // engine runs below it.
  EngineRecovery recovery;
  EngineCrashPrepare(&recovery, self->m_logDir.c_str());
  EngineCrashSetRecovery(&recovery);
  if (sigsetjmp(recovery.jump, 1) != 0) {
    EngineCrashSetRecovery(nullptr);
    self->RecoverFromCrash();
    return nullptr;
  }
  self->RunEngine();
  EngineCrashSetRecovery(nullptr);
  return nullptr;
}

void CEngineChannel::RunEngine() {
  m_rateMode = rt_get_mode();
  rt_add_channel();
  SilenceStandardError();
  if (kvx::server_catch_exceptions()) EngineCrashInstall(m_logDir.c_str());

  SycProcess* engine = nullptr;
  t_holdsSetUpTurn = kvx::TakeSetUpTurn();
  const int init = RunEntry(m_argc, m_argv, SYC_MAIN_INIT, &engine, &m_host);
  GiveBackSetUpTurn();
  if (init != 0) {
    m_engineState = -1;
    ReportStart(-1);
    EndEngine(false);
    return;
  }
  SetNormalScheduling(pthread_self());
  m_engineState = 1;
  SetLine(CAbstractLineStatus::kReady);
  ReportStart(1);
  RunEntry(m_argc, m_argv, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, &m_host);
  EndEngine(true);
}

// Tells the client how the start went. The bridge runs only when the
// client can be told.
void CEngineChannel::ReportStart(int status) {
  EngineChannelLock lock(&m_bridge);
  if (CSpeechNotifySink* sink = lock.sink()) {
    if (status > 0) m_bridge.running = 1;
    sink->Connect(0, 0);
    sink->Notify(CSpeechNotifySink::kNotifyStatus, 0, status);
  }
}

void CEngineChannel::EndEngine(bool executed) {
  m_bridge.running = 0;
  if (m_rateMode == RT_MODE_BATCH) {
    EngineEventPost(m_bridge.channel_event);
    // Audio produced ahead of real time is paid for before the channel ends.
    if (executed) rt_wait_until(&m_bridge.pacing_clock, 0);
  }
  rt_remove_channel();
  SetLine(CAbstractLineStatus::kEnded);
}

// After a fault the engine instance is abandoned where it stood. What the
// thread leaks: the engine instance and its modules' memory, the module
// contexts and streams, the engine's open files (its -e log included), its
// user count on mapped static-data files (they stay mapped), and every lock
// it held outside the bridge (the static-data list lock, the rate-control
// lock); destructors of objects on the abandoned frames do not run. The
// bridge locks it held and its set-up turn are released here, so the
// server side and the other engines can go on.
void CEngineChannel::RecoverFromCrash() {
  BridgeReleaseEngineLocks(&m_bridge);
  GiveBackSetUpTurn();
  m_bridge.running = 0;
  // A client whose engine never started, or whose running engine died, is
  // told that the channel failed instead of waiting for audio forever.
  ReportStart(-1);
  SetLine(CAbstractLineStatus::kError);
  if (m_rateMode == RT_MODE_BATCH) EngineEventPost(m_bridge.channel_event);
  rt_remove_channel();
}
