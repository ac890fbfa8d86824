#include "server/serversignals.h"

#include <execinfo.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "global/engchan/enginecrash.h"
#include "server/terminal.h"

namespace {

ServerSignalFlags* g_flags = nullptr;
bool g_console = false;
char g_dumpPath[kCrashPathSize] = "";

void ServerSignalHandler(int sig) {
  switch (sig) {
    case SIGINT:
      if (g_flags != nullptr) g_flags->quit = true;
      if (g_console) CrashWriteText(STDOUT_FILENO, "\033[2J\nExiting...\n");
      break;
    case SIGTERM:
      if (g_flags != nullptr) g_flags->shutdown = true;
      break;
    case SIGSEGV:
    case SIGFPE:
      // Returning would fault again: write the dump, give the terminal back
      // and let the signal end the process.
      CrashWriteDump(g_dumpPath, sig);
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
