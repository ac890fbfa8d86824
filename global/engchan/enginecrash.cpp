#include "global/engchan/enginecrash.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// The recovery point of the current thread. Initial-exec TLS is read from
// a signal handler without any allocation or lock.
__attribute__((tls_model("initial-exec"))) thread_local EngineRecovery* t_recovery = nullptr;

// The dump name of a thread without recovery point, written once before the
// handler is installed.
char g_main_dump[kCrashPathSize];
std::once_flag g_install_once;

// Decimal text of value into buf, without stdio.
const char* DecimalText(int value, char (&buf)[16]) {
  char* p = buf + sizeof buf - 1;
  *p = '\0';
  unsigned int magnitude = value < 0 ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return p;
}

}  // namespace

void CrashWriteText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void CrashWriteDump(const char* path, int sig) {
  if (path == nullptr || path[0] == '\0') return;
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  void* frames[kCrashMaxFrames];
  const int count = backtrace(frames, kCrashMaxFrames);
  char number[16];
  CrashWriteText(fd, "Signal ");
  CrashWriteText(fd, DecimalText(sig, number));
  CrashWriteText(fd, " catched.\n");
  CrashWriteText(fd, "Obtained ");
  CrashWriteText(fd, DecimalText(count, number));
  CrashWriteText(fd, " stack frames.\n");
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
}

void EngineCrashPrepare(EngineRecovery* recovery, const char* log_dir) {
  std::snprintf(recovery->dump_path, sizeof recovery->dump_path, "%s/m%ds%d.stack.log", log_dir,
                static_cast<int>(getpid()), static_cast<int>(syscall(SYS_gettid)));
}

void EngineCrashSetRecovery(EngineRecovery* recovery) { t_recovery = recovery; }

bool EngineCrashInstall(const char* log_dir) {
  std::call_once(g_install_once, [log_dir] {
    std::snprintf(g_main_dump, sizeof g_main_dump, "%s/m%d.stack.log", log_dir, static_cast<int>(getpid()));
    // The first backtrace loads the unwinder; a handler must not be the one
    // to do that.
    void* frames[2];
    backtrace(frames, 2);
  });
  struct sigaction action {};
  action.sa_handler = EngineCrashHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  const bool segv = sigaction(SIGSEGV, &action, nullptr) == 0;
  const bool fpe = sigaction(SIGFPE, &action, nullptr) == 0;
  return segv && fpe;
}

extern "C" void EngineCrashHandler(int sig) {
  if (sig != SIGSEGV && sig != SIGFPE) return;
  EngineRecovery* recovery = t_recovery;
  if (recovery != nullptr) {
    CrashWriteDump(recovery->dump_path, sig);
    siglongjmp(recovery->jump, 1);
  }
  CrashWriteDump(g_main_dump, sig);
  kill(getpid(), SIGINT);
  // The faulting instruction cannot be resumed: with the default action
  // back in place, the fault ends the process when it recurs.
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}
