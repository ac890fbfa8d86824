// Running programs (the tools, the server) as child processes in the tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvx::test {

class TempDir;

// What the sanitizers of a child process report (sanitizer builds; in other
// builds it does nothing). The child writes its reports into a folder of its
// own, not on standard error (a server's engine thread sends that to
// /dev/null), with the sanitizers' exit code on and the leak suppressions
// of tests/sanitizer; once the child has ended, every report fails the
// running test. The launchers below watch every child they start; a test
// that starts a program by other means sets env() in the child and calls
// check() after it ended.
class SanitizerWatch {
 public:
  // The exit code of a child whose sanitizer found a fault or a leak.
  static constexpr int kExitCode = 23;

  // True in the sanitizer build, where children are watched.
  static bool enabled();

  SanitizerWatch();
  ~SanitizerWatch();
  SanitizerWatch(const SanitizerWatch&) = delete;
  SanitizerWatch& operator=(const SanitizerWatch&) = delete;

  // The variables to set in the child's environment (none in other builds).
  const std::vector<std::pair<std::string, std::string>>& env() const { return m_env; }
  // After the child (and what it started) ended: each report fails the
  // running test, naming program; the reports are removed.
  void check(const std::string& program);

 private:
  std::unique_ptr<TempDir> m_dir;
  std::vector<std::pair<std::string, std::string>> m_env;
};

struct ProcessSetup {
  std::string working_dir;                                   // empty: the test's own
  std::vector<std::pair<std::string, std::string>> env;      // variables set for the child
  std::string output_file;                                   // empty: output captured (run) or dropped (start)
};

struct ProgramResult {
  int exit_status = -1;  // the exit status (0..255), -1 when the program did not exit normally
  std::string output;    // standard output
};

// Runs a program to its end (at most timeout; it is killed after that) and
// returns its exit status and standard output.
ProgramResult run_program(const std::string& path, const std::vector<std::string>& args,
                          const ProcessSetup& setup = {},
                          std::chrono::seconds timeout = std::chrono::seconds(60));

// A program running in the background for the length of a test; stopped
// (SIGINT, then SIGKILL) when the object goes away.
class BackgroundProcess {
 public:
  BackgroundProcess();
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool start(const std::string& path, const std::vector<std::string>& args,
             const ProcessSetup& setup);
  bool running();
  // SIGINT, then SIGKILL when it does not end within a few seconds (a
  // minute in the sanitizer build, whose exit-time leak check is slow).
  void stop();
  void signal(int sig);
  // Waits at most timeout for the program to end: its wait status, or -1
  // while it still runs.
  int wait_exit(std::chrono::milliseconds timeout);
  pid_t pid() const { return m_pid; }

 private:
  // The child ended with the wait status: its sanitizer reports are checked.
  void ended(int status);

  pid_t m_pid = -1;
  int m_status = -1;  // wait status once it ended
  std::string m_path;
  std::unique_ptr<SanitizerWatch> m_watch;
};

// A TCP port on the loopback address that nothing listens on right now.
int free_tcp_port();

// True when the process listens on the TCP port itself (on any address), as
// the system's socket tables show: a listener of another program on that
// port does not count.
bool process_listens(pid_t pid, int port);

}  // namespace kvx::test
