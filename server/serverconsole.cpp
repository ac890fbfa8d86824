// The keys of the server console.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "server/statusserver.h"
#include "server/vodraserver.h"

namespace {

constexpr signed char kEscape = 27;
// Refresh delay below which the key - no longer shortens it.
constexpr int kShortestDelayForMinus = 700;

constexpr const char* kHelpLines[] = {
    "h                :                Displays this help",
    "a                :                Displays information about this product",
    "r                :                Toggles auto refresh mode",
    "+/-              :                Changes the refresh delay (500 ms steps)",
    "N                :                Set the number of voice to show",
    "SPACE            :                Refresh now",
    "n                :                Show next x voices",
    "p                :                Show preview x voices",
    "ESC              :                Back from help display mode",
    "s                :                Shutdown (Soft exit)",
    "q                :                Quit (Hard exit)",
};

// The escape codes go to row 1, column 24 and clear the rest of the line, so a short message
// leaves nothing of a longer one. Without a newline in the text, the flush is what makes it
// appear.
void ShowMessage(const char* text) {
  std::printf("\033[1;24H\033[K%s", text);
  std::fflush(stdout);
}

}  // namespace

int CVodraServer::LineCount() const { return m_screen ? m_screen->GetCount() : ClientCount(); }

// Returns 0 when the size cannot be read, for instance when standard input is not a terminal.
int CVodraServer::TerminalRows() const {
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_row;
}

void CVodraServer::ConsoleCommand(signed char key) {
  // The loops add and remove lines while a key redraws them.
  std::lock_guard<std::recursive_mutex> hold(m_linesLock);
  switch (key) {
    case kEscape:
      m_helpScreen = false;
      // From 0 this gives the same value as one press of the space key.
      if (m_autoRefresh == 0) m_autoRefresh = 1;
      break;
    case ' ':
      // While auto refresh is on the value is -1, and adding one would make it 0, the off state.
      if (m_autoRefresh != -1) ++m_autoRefresh;
      break;
    case '+':
      m_refreshDelayMs += kDelayStepMs;
      break;
    case '-':
      // With the 500 ms steps the help text names, 1200 drops to 700 and stays there, while 701
      // still drops to 201.
      if (m_refreshDelayMs > kShortestDelayForMinus) m_refreshDelayMs -= kDelayStepMs;
      break;
    case 'N':
      PromptLineCount();
      break;
    case 'a':
      ShowAbout();
      break;
    case 'h':
      ShowHelp();
      break;
    case 'n':
      PageLines(1);
      break;
    case 'p':
      PageLines(-1);
      break;
    case 'q':
      Quit();
      break;
    case 'r':
      ToggleAutoRefresh();
      break;
    case 's':
      // Only raises a flag, unlike q, which calls Quit at once.
      m_flags.shutdown = true;
      break;
    default:
      break;
  }
}

void CVodraServer::ShowAbout() {
  std::printf("\033[2J\033[1;1H");
  PrintVersion(stdout);
  std::printf("\nPress escape to go back to main display...");
  std::fflush(stdout);
  m_helpScreen = true;
}

void CVodraServer::ShowHelp() {
  std::printf("\033[2J\033[1;1H");
  std::printf("\t\tParlomat Interactive command usage\n");
  std::printf("\t\t====================================\n\n");
  for (const char* line : kHelpLines) std::printf("%s\n", line);
  std::printf("\nPress escape to go back to main display...");
  std::fflush(stdout);
  m_helpScreen = true;
}

void CVodraServer::ToggleAutoRefresh() {
  // A positive count left by the space key becomes 0 (off) first; the next press then gives -1
  // (on).
  m_autoRefresh = m_autoRefresh == 0 ? -1 : 0;
  std::printf("AutoRefresh (%d ms) [%s]", m_refreshDelayMs, m_autoRefresh == -1 ? "On" : "Off");
  std::fflush(stdout);
}

// Moves by whole pages or not at all. With 25 lines and 10 shown, the first line goes 0, 10, 20
// and the next step is refused, because 20 + 10 reaches past the end.
void CVodraServer::PageLines(int direction) {
  const int lines = LineCount();
  if (direction > 0) {
    if (m_firstShownLine + m_shownLines >= lines) {
      ShowMessage("No more voices");
      return;
    }
    m_firstShownLine += m_shownLines;
  } else {
    if (m_firstShownLine - m_shownLines < 0) {
      ShowMessage("No previous voices");
      return;
    }
    m_firstShownLine -= m_shownLines;
  }
}

void CVodraServer::PromptLineCount() {
  // The answer is read as a whole line, so the terminal leaves non-canonical mode for the fgets.
  // The mode is set again before the checks, so no early return skips it.
  m_terminal.Restore();
  ShowMessage("Voice to display (0 for max):");
  char answer[4] = "";
  const bool read = std::fgets(answer, sizeof answer, stdin) != nullptr;
  m_terminal.SetNonCanonical();
  if (!read) return;
  char* end = nullptr;
  const long n = std::strtol(answer, &end, 10);
  const int rows = TerminalRows();
  const int limit = rows > 0 ? rows - kFrameRows : LineCount();
  // An empty line or letters make strtol return 0, which would mean the maximum; end == answer
  // tells them from a typed 0.
  if (end == answer || n < 0 || n > limit) {
    ShowMessage("Incorrect value");
    return;
  }
  // PageLines steps by m_shownLines, so the old position need not match the new page size; paging
  // starts over.
  m_firstShownLine = 0;
  m_shownLines = n == 0 ? rows - kFrameRows : static_cast<int>(n);
}
