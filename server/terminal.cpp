#include "server/terminal.h"

#include <unistd.h>

#include <csignal>

namespace {

// The saved settings, process-wide so that a signal handler can restore
// them. Written on the main thread before any handler that reads them is
// installed.
termios g_saved{};
volatile sig_atomic_t g_hasSaved = 0;

}  // namespace

bool ConsoleTerminal::IsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool ConsoleTerminal::Save() {
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  g_hasSaved = 1;
  return true;
}

bool ConsoleTerminal::SetNonCanonical() {
  if (!g_hasSaved) return false;
  termios raw = g_saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

void ConsoleTerminal::Restore() { RestoreFromSignal(); }

void ConsoleTerminal::RestoreFromSignal() {
  if (g_hasSaved) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}
