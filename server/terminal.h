// The settings of the terminal on standard input, saved while the status
// console runs and restored on every way out (normal end, failed start,
// signals and crashes).
#pragma once

#include <termios.h>

class ConsoleTerminal {
 public:
  // True when standard input is a terminal.
  static bool IsTerminal();

  // Saves the current settings; false when they cannot be read.
  bool Save();
  // Non-canonical input, no minimum, no time-out (echo unchanged).
  bool SetNonCanonical();
  // Back to the saved settings (nothing when none were saved).
  void Restore();

  // Restores the saved settings from a signal handler: only
  // async-signal-safe calls.
  static void RestoreFromSignal();
};
