// Removal of a file that is being written when the process is interrupted.
//
// While a RemoveOnInterrupt lives, SIGINT, SIGTERM and SIGHUP first remove
// the named file and then end the process as the signal would have, so an
// interrupted run leaves no output file whose header disagrees with its
// contents. One object at a time.
#pragma once

#include <csignal>
#include <string>

namespace kvx::wavegen {

class RemoveOnInterrupt {
 public:
  explicit RemoveOnInterrupt(const std::string& path);
  ~RemoveOnInterrupt();
  RemoveOnInterrupt(const RemoveOnInterrupt&) = delete;
  RemoveOnInterrupt& operator=(const RemoveOnInterrupt&) = delete;

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  bool m_armed = false;
  struct sigaction m_saved[sizeof kSignals / sizeof kSignals[0]] = {};
};

}  // namespace kvx::wavegen
