/*
 * Keeps the path of the file being written in static storage and points three signals at a handler
 * that unlinks it, until the destructor puts the earlier actions back.
 */
#include "tools/wavegen/interrupt_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include "base/bounded.h"

namespace kvx::wavegen {

namespace {

// The handler can only reach static storage.
char g_path[PATH_MAX];

void remove_and_end(int sig) {
  if (g_path[0] != '\0') ::unlink(g_path);
  // The signal stays blocked while its handler runs, so the raised one takes the default action
  // once the handler returns.
  std::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string& path) {
  if (path.empty() || path.size() >= sizeof g_path) return;
  bounded_copy(g_path, sizeof g_path, path.c_str());
  struct sigaction action {};
  action.sa_handler = remove_and_end;
  sigemptyset(&action.sa_mask);
  // All three are blocked during the handler, so a second one cannot interrupt the removal.
  for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &m_saved[i]);
  m_armed = true;
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
  if (!m_armed) return;
  for (std::size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &m_saved[i], nullptr);
  g_path[0] = '\0';
}

}  // namespace kvx::wavegen
