// The server's signal handling.
//
//   SIGINT   quit: the main loop ends at its next test ("Exiting..." on the
//            console).
//   SIGTERM  soft exit: existing clients are served, new channels refused,
//            and the loop ends once no client is left.
//   SIGSEGV, SIGFPE (when crashes are caught): a stack dump
//            "<log dir>/m<pid>.stack.log", the terminal restored, and the
//            process ends with the signal's default action.
#pragma once

#include <atomic>

struct ServerSignalFlags {
  std::atomic<bool> quit{false};
  std::atomic<bool> shutdown{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "flags are set from signal handlers");

// Installs the handlers; flags must outlive them. console: the status
// console is on (SIGINT clears the screen). catchExceptions: also handle
// SIGSEGV and SIGFPE, writing the dump into logDir. False on failure.
bool InstallSignalHandlers(ServerSignalFlags* flags, bool console, bool catchExceptions, const char* logDir);
