// Running programs (the tools, the server) as child processes in the tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace kvx::test {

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
  BackgroundProcess() = default;
  ~BackgroundProcess() { stop(); }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool start(const std::string& path, const std::vector<std::string>& args,
             const ProcessSetup& setup);
  bool running();
  // SIGINT, then SIGKILL when it does not end within a few seconds.
  void stop();
  void signal(int sig);
  // Waits at most timeout for the program to end: its wait status, or -1
  // while it still runs.
  int wait_exit(std::chrono::milliseconds timeout);
  pid_t pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_status = -1;  // wait status once it ended
};

// A TCP port on the loopback address that nothing listens on right now.
int free_tcp_port();

// True when nothing listens on the port on any address, so a server can
// take it.
bool tcp_port_free(int port);

// True once something accepts connections on 127.0.0.1:port (waits at most
// timeout).
bool wait_for_listener(int port, std::chrono::milliseconds timeout);

}  // namespace kvx::test
