// The speech server for the tests that run it as a program: its
// configuration and mode files in a temporary folder, started on a free port
// (or a given one) with the console off, and always stopped at the end of
// the test. A free port that another program takes before the server binds
// it is given up for another one. Programs: the shipped server, or the bench's test build of it
// (korvex_bench, the bench's registry).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/bench/process.h"
#include "tests/bench/temp_dir.h"

namespace kvx::test {

// The keys of a mode file, "SECTION/Key" -> value.
using ModeKeys = std::map<std::string, std::string>;
// A complete mode file for the voice identifier cmd; tests remove or change
// some of its keys.
ModeKeys DefaultModeKeys(const std::string& cmd);
// The text of a mode file.
std::string ModeFileText(const ModeKeys& keys);

// One voice of the server.
struct TestMode {
  std::string voice;        // Cmd: the voice identifier
  int samples_per_sec = 16000;
  int format_tag = 1;
  std::string command_line;  // [COMMAND] CustomCmdLine; empty: none
  std::string mode_file{};   // a ready mode file installed as the voice's; empty: one made of the fields above
};

// A voice whose channel speaks tones (wininput, kvxtone, waveout at its
// default rate): writes its voice table and channel description into dir.
// The engine writes its messages to engine_log ("null": none); tone_options
// go to kvxtone ("-t": time-stamped tones).
TestMode ToneMode(const TempDir& dir, const std::string& voice, int rate, const std::string& engine_log,
                  const std::string& tone_options = "");

class TestServer {
 public:
  explicit TestServer(const TempDir& dir) : m_dir(dir) {}

  // Writes korvex.conf and the mode files into the folder and starts the
  // server program on port (0: a free one). False when it does not listen
  // within a few seconds.
  bool start(const std::string& program, const std::vector<TestMode>& modes, int port = 0);
  // Starts the program with the configuration the folder already holds
  // (-i -p <port>, then args). False when it does not listen within a few
  // seconds.
  bool start_program(const std::string& program, const std::vector<std::string>& args = {}, int port = 0);
  // After a failed start: the server ended because another program holds
  // its port (for a given port, the reason a test skips).
  bool port_taken() const;

  // The pacing capacity written into korvex.conf by start(): 999 (the
  // default) lets the channels run as fast as they can, 1 paces a channel
  // at about real time.
  void set_capacity(int capacity) { m_capacity = capacity; }
  // [DEBUG] CatchExceptions written by start(): off by default, so a fault
  // in a test server ends it instead of being recovered.
  void set_catch_exceptions(bool on) { m_catchExceptions = on; }

  int port() const { return m_port; }
  pid_t pid() const { return m_process.pid(); }
  bool running() { return m_process.running(); }
  // SIGINT, then SIGKILL when it does not end.
  void stop() { m_process.stop(); }
  void signal(int sig) { m_process.signal(sig); }
  // The wait status once it ended within timeout, else -1.
  int wait_exit(std::chrono::milliseconds timeout) { return m_process.wait_exit(timeout); }
  // The server's output, for the failure messages of the tests.
  std::string log() const;
  // Open descriptors of the server process.
  int open_descriptors() const;

 private:
  // One start on m_port: true once the server listens there itself.
  bool start_on_port(const std::string& program, const std::vector<std::string>& args);

  const TempDir& m_dir;
  BackgroundProcess m_process;
  int m_port = -1;
  int m_capacity = 999;
  bool m_catchExceptions = false;
};

}  // namespace kvx::test
