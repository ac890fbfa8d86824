#include "server/serversignals.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "server/terminal.h"

namespace {

constexpr int kMaxFrames = 32;

ServerSignalFlags* g_flags = nullptr;
bool g_console = false;
char g_dumpPath[512] = "";

void WriteText(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

// Formats value in decimal into buf (async-signal-safe).
const char* FormatInt(int value, char (&buf)[16]) {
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

void WriteCrashDump(int sig) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  const int fd = open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  char number[16];
  WriteText(fd, "Signal ");
  WriteText(fd, FormatInt(sig, number));
  WriteText(fd, " catched.\nObtained ");
  WriteText(fd, FormatInt(count, number));
  WriteText(fd, " stack frames.\n");
  backtrace_symbols_fd(frames, count, fd);
  close(fd);
}

void ServerSignalHandler(int sig) {
  switch (sig) {
    case SIGINT:
      if (g_flags != nullptr) g_flags->quit = true;
      if (g_console) WriteText(STDOUT_FILENO, "\033[2J\nExiting...\n");
      break;
    case SIGTERM:
      if (g_flags != nullptr) g_flags->shutdown = true;
      break;
    case SIGSEGV:
    case SIGFPE:
      // Returning would fault again: write the dump, give the terminal back
      // and let the signal end the process.
      WriteCrashDump(sig);
      ConsoleTerminal::RestoreFromSignal();
      signal(sig, SIG_DFL);
      raise(sig);
      break;
    default:
      break;
  }
}

bool Install(int sig) {
  struct sigaction action {};
  action.sa_handler = ServerSignalHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(sig, &action, nullptr) == 0;
}

}  // namespace

bool InstallSignalHandlers(ServerSignalFlags* flags, bool console, bool catchExceptions, const char* logDir) {
  g_flags = flags;
  g_console = console;
  std::snprintf(g_dumpPath, sizeof g_dumpPath, "%s/m%d.stack.log", logDir != nullptr ? logDir : ".",
                static_cast<int>(getpid()));
  if (!Install(SIGTERM) || !Install(SIGINT)) return false;
  if (!catchExceptions) return true;
  // backtrace loads its unwinder on first use; do it now, not in a handler.
  void* frame[1];
  backtrace(frame, 1);
  return Install(SIGSEGV) && Install(SIGFPE);
}

const char* CrashDumpPath() { return g_dumpPath; }
