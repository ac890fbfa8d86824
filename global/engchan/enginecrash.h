// Crash recovery of engine threads.
//
// With [DEBUG] CatchExceptions set, the engine crash handler serves SIGSEGV
// and SIGFPE for the whole process. A fault in an engine thread writes a
// stack dump "<log dir>/m<pid>s<tid>.stack.log" and jumps back to the
// thread's recovery point; a fault in any other thread writes
// "<log dir>/m<pid>.stack.log" and interrupts the process (SIGINT).
//
// The handler only uses async-signal-safe calls: the dump file names are
// prepared before any fault (when an engine thread starts, and when the
// handler is installed), the dump is written with open/write and
// backtrace_symbols_fd, and the stack walker is loaded in advance.
#pragma once

#include <csetjmp>
#include <cstddef>

inline constexpr size_t kCrashPathSize = 512;
inline constexpr int kCrashMaxFrames = 32;

// The recovery point of one engine thread and its prepared dump name.
struct EngineRecovery {
  sigjmp_buf jump;
  char dump_path[kCrashPathSize];
};

// Prepares the dump name of the calling thread: "%s/m%ds%d.stack.log" with
// the log directory, the process id and the thread's own id.
void EngineCrashPrepare(EngineRecovery* recovery, const char* log_dir);
// Makes recovery the calling thread's recovery point (null: none).
void EngineCrashSetRecovery(EngineRecovery* recovery);
// Installs the handler for SIGSEGV and SIGFPE; the name of the dump of a
// thread without recovery point is prepared with the log directory of the
// first installation. false when a disposition could not be set.
bool EngineCrashInstall(const char* log_dir);

extern "C" void EngineCrashHandler(int sig);

// Async-signal-safe pieces of a crash handler, used by this unit's handler
// and by the server's own.
// Writes text to fd with write(2) alone.
void CrashWriteText(int fd, const char* text);
// Writes the stack dump of the fault sig into path (created or truncated):
// "Signal <sig> catched.\nObtained <n> stack frames.\n", then the frames.
// Nothing when path is empty or cannot be opened.
void CrashWriteDump(const char* path, int sig);
